#pragma once

#include "gui/panel.h"
