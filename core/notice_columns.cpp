#include "core/notice_columns.h"

#include "core/notice_screen.h"

namespace core {

bool HasFileColumns(const NoticeScreen& screen) {
  for (const NoticeField& field : screen.fields)
    if (field.file.rule != nullptr) return true;
  return false;
}

std::optional<NoticeFault> FirstFault(const NoticeScreen& screen, const Record& notice, platform::Date today) {
  const std::string number = notice.Field(notice::kSocialSecurity);
  const fields::RuleContext context{.today = today, .socialSecurity = number};
  for (const NoticeField& field : screen.fields) {
    if (field.file.rule == nullptr) continue;
    const std::string stored = notice.Field(field.stored);
    fields::Verdict verdict = field.file.rule(stored, context);
    if (!verdict) return NoticeFault{&field, std::move(verdict.message), stored};
    if (verdict.stored != stored) return NoticeFault{&field, fields::RefusedCharacterMessage(), stored};
  }
  for (const NoticeConstant& constant : screen.constants) {
    const std::string stored = notice.Field(constant.at.offset, constant.at.length);
    if (stored != constant.text) return NoticeFault{nullptr, fields::RefusedCharacterMessage(), stored};
  }
  return std::nullopt;
}

}  // namespace core
