// The one instance of the platform settings.
#include "platform/platform_settings.h"

PlatformSettings platformSettings;

void ResetPlatformSettings() { platformSettings = PlatformSettings{}; }
