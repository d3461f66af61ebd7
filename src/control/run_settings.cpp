/*
 * Holds the single definition behind the header's extern record, its flags initially false.
 */
#include "control/run_settings.h"

RunSettingsRecord RunSettings;
