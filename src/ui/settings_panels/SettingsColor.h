#pragma once
#include "ui/settings_panels/tabs/SettingsColor.h"
