// The preferences' stored times: a 64-bit binary date as text, and back.
#include "fuzz/FuzzTarget.h"

#include "sdk/core/DateTime.h"

SALTMARROW_FUZZ_TARGET(binary_date) {
    using Ostrel::Core::Utilities::DateTime;
    auto time = DateTime::ParseBinaryText(input);
    if (!time) return;
    (void)time->ToString();
    (void)time->ToUniversalTime().ToString();
    (void)time->ToLocalTime().ToString();
    if (!DateTime::FromBinary(time->ToBinary())) saltmarrow::fuzz::Fail("a stored time does not read back");
}
