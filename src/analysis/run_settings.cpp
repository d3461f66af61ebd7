#include "analysis/run_settings.h"

RunSettingsRecord RunSettings;
