/*
 * Checks only that the data layer's header compiles in a test.
 */
#include "data/DataLayer.h"

#include <gtest/gtest.h>

TEST(DataLayer, Builds) { SUCCEED(); }
