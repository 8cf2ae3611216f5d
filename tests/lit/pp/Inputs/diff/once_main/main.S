#ifndef MAIN_H
#define MAIN_H
#pragma once
#include "inner.h"
main
#endif
