/*
 * An empty base type that needs no other header.
 */
#pragma once

struct A {};
