# The host client: a library for host developers and our end-to-end tests,
# and the mac-helper-client command-line tool over it.
file(GLOB MH_CLIENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/client/*.cc)
list(FILTER MH_CLIENT_SOURCES EXCLUDE REGEX "_(test|perftest|fuzz)\\.cc$")
add_library(mh_client STATIC ${MH_CLIENT_SOURCES})
target_link_libraries(mh_client PUBLIC mh_core nlohmann_json::nlohmann_json)

add_executable(mac-helper-client ${CMAKE_SOURCE_DIR}/tools/mac_helper_client_main.cc)
target_link_libraries(mac-helper-client PRIVATE mh_client)

# mh_tests is made after the tools: attach the client's tests and the
# binaries the end-to-end tests start once it exists.
function(mh_client_attach_tests)
  file(GLOB client_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/client/*_test.cc)
  target_sources(mh_tests PRIVATE ${client_tests})
  target_link_libraries(mh_tests PRIVATE mh_client)
  add_dependencies(mh_tests mac-helper-client)
  if(TARGET mac-helper-sim)
    add_dependencies(mh_tests mac-helper-sim)
  endif()
endfunction()
cmake_language(DEFER CALL mh_client_attach_tests)
