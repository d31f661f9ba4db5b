/*
 * Derives an empty type from the one in a/a.h.
 */
#pragma once

#include "a/a.h"

struct B : A {};
