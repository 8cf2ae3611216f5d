#ifndef INNER_H
#define INNER_H
#pragma once
#include "main.S"
inner
#endif
