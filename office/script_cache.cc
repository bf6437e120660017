#include "office/script_cache.h"
namespace mh::office {
ScriptCache& scriptCache() {
  static ScriptCache cache;
  return cache;
}
void resetScriptCache() { scriptCache() = {}; }
}  // namespace mh::office
