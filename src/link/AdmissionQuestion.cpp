/*
 * Hands the pending question out once, leaving the slot empty.
 */
#include "link/AdmissionQuestion.h"

#include <utility>

std::optional<AdmissionQuestion::Pending> AdmissionQuestion::take()
{
    return std::exchange(pending_, std::nullopt);
}
