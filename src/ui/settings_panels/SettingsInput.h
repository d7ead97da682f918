#pragma once
#include "ui/settings_panels/tabs/SettingsInput.h"
