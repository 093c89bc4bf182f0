#include "ui/UiLibrary.h"
