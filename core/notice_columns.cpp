#include "core/notice_columns.h"

#include "core/notice_screen.h"

namespace core {

std::optional<NoticeFault> FirstFault(const NoticeScreen& screen, const Record& notice, platform::Date today) {
  const std::string number = notice.Field(notice::kSocialSecurity, notice::kSocialSecurityLength);
  const fields::RuleContext context{.today = today, .socialSecurity = number};
  for (const NoticeColumn& column : screen.columns) {
    const std::string stored = notice.Field(column.stored.offset, column.stored.length);
    fields::Verdict verdict = column.rule(stored, context);
    if (!verdict) return NoticeFault{&column, std::move(verdict.message), stored};
    if (verdict.stored != stored) return NoticeFault{&column, fields::RefusedCharacterMessage(), stored};
  }
  for (const NoticeConstant& constant : screen.constants) {
    const std::string stored = notice.Field(constant.at.offset, constant.at.length);
    if (stored != constant.text) return NoticeFault{nullptr, fields::RefusedCharacterMessage(), stored};
  }
  return std::nullopt;
}

}  // namespace core
