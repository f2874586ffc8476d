/*
 * Defines the prompt interface's virtual destructor here, outside the header.
 */
#include "userprompt.h"

UserPrompt::~UserPrompt() = default;
