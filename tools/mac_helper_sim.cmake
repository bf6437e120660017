# mac-helper-sim: the helper on a desktop loaded from a scenario file.
add_executable(mac-helper-sim ${CMAKE_SOURCE_DIR}/tools/mac_helper_sim_main.cc)
target_link_libraries(mac-helper-sim PRIVATE mh_core mh_sim)

# The end-to-end tests start it; mh_tests is made after the tools.
function(mh_sim_attach_tests)
  add_dependencies(mh_tests mac-helper-sim)
endfunction()
cmake_language(DEFER CALL mh_sim_attach_tests)
