#include "analysis/run_settings.h"

RunSettingsRecord RunSettings;

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::W0rli:
      return "W0RLI";
    case LogType::Auto:
      return "AUTO";
    case LogType::Mbl313:
      return "MBL313";
    case LogType::Mbl512:
      return "MBL512";
    case LogType::Fbb:
      return "FBB";
  }
  return {};
}
