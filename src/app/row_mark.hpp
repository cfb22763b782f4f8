#pragma once
// The mark of a row (check/row_mark.hpp), for the window models. What a
// marked row means is said by app/mark_notes.hpp.
#include "check/row_mark.hpp"
