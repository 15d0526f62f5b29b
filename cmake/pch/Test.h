// GoogleTest and GoogleMock for every suite, on top of the standard headers.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Std.h"
