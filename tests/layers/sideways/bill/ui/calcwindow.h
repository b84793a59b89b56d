#pragma once
// A window that includes another window: the check refuses it.
#include "archive/ui/savewindow.h"
