// Positions 12 to 126 of the line are the first 115 bytes as stored; the five
// spaces at 127 are the line's own.
inline constexpr core::LinePiece kNoticeLine[] = {
    {12, {0, field::kReserved}},
    {132, {}, "07"},
    {139, {field::kWorkerKey, field::kWorkerKeyLength}},
    {150, {field::kPopulationKey, field::kPopulationKeyLength}},
};

// Every field the operator typed; the reserved bytes stay behind.
inline constexpr core::RecordSpan kRebuildFields[] = {
    {field::kSocialSecurity, field::kSocialSecurityLength},
    {field::kCheckDigit, field::kCheckDigitLength},
    {field::kPaternal, field::kPaternalLength + field::kMaternalLength + field::kGivenLength},
    {field::kSalary, field::kMovementDate + field::kMovementDateLength - field::kSalary},
    {field::kWorkerKey, field::kWorkerKeyLength},
    {field::kPopulationKey, field::kPopulationKeyLength},
};
