#include <gtest/gtest.h>

#include "vistrel/camera.h"

TEST(Scanner, Builds) { SUCCEED(); }
