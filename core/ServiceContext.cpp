/*
 * Defines the process-wide context pointer; being weak, it owns nothing.
 */
#include "core/ServiceContext.h"

std::weak_ptr<ServiceContext> ServiceContext::mySelf;
