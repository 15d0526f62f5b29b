// GoogleTest and GoogleMock for every suite, on top of the standard headers.
#pragma once
#include "Std.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
