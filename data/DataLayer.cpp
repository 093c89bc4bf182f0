#include "data/DataLayer.h"
