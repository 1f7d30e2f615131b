#pragma once
// Damage and truncation checks expect the library to refuse bad bytes with one of its own
// exceptions. A standard-library error escaping instead (std::bad_alloc or std::length_error
// from a count that was never checked, std::out_of_range from an unchecked index) is a fault
// and fails the check. A loop that accepts success as well catches Data::Exception alone.
#include <gtest/gtest.h>

#include "base/Exceptions.h"

// The statement fails with one of the library's own exceptions.
#define EXPECT_LIBRARY_THROW(statement) EXPECT_THROW(statement, ::VelmorPexton::Corvane::Data::Exception)
