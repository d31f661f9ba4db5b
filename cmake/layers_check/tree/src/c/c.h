/*
 * An empty type that neither includes nor derives from anything.
 */
#pragma once

struct C {};
