#include "core/diskette_check.h"

#include "core/notice_columns.h"
#include "core/notice_screen.h"
#include "fields/value_rules.h"

namespace core {
namespace {

constexpr int kLength = static_cast<int>(kDisketteLineLength);
constexpr int kGuide = 134, kCount = 57;

class Checker {
 public:
  Checker(const ProgramProfile& profile, platform::Date today) : profile_(profile), today_(today) {}

  void Fault(int column, std::string field, std::string message) {
    if (check_.faults.size() >= kMostFaults) {
      check_.moreFaults = true;
      return;
    }
    check_.faults.push_back({line_, column, std::move(field), std::move(message)});
  }

  // Positions from 1, as the layouts count them.
  static std::string_view At(std::string_view line, int position, int width) {
    return line.substr(static_cast<size_t>(position - 1), static_cast<size_t>(width));
  }

  void Expect(std::string_view line, int position, std::string_view text, std::string field) {
    if (At(line, position, static_cast<int>(text.size())) != text)
      Fault(position, std::move(field), "ERROR : Se esperaba \"" + std::string(text) + "\" en esta posicion.");
  }

  // The employer's registration number, check digit and guide number: valid,
  // and those of the file's first line in every other.
  void Employer(std::string_view line, bool summary) {
    const std::string guide = std::string(At(line, kGuide, 2)) + "-" + std::string(At(line, kGuide + 2, 3));
    if (firstGuide_.empty()) firstGuide_ = guide;
    if (fields::Verdict v = fields::GuideNumberRule(guide); !v) {
      Fault(kGuide, "NUMERO DE GUIA", v.message);
    } else if (guide != firstGuide_) {
      Fault(kGuide, "NUMERO DE GUIA", "ERROR : El Numero de Guia no es el de la primera linea.");
    }
    if (summary) return;
    if (firstRegistration_.empty()) firstRegistration_ = std::string(At(line, 1, 11));
    const std::string registration(At(line, 1, 10));
    if (fields::Verdict v = fields::RegistrationRule(registration); !v) {
      Fault(1, "NUMERO DE REGISTRO PATRONAL", v.message);
    } else if (fields::Verdict d =
                   fields::RegistrationCheckDigitRule(At(line, 11, 1), {.socialSecurity = registration});
               !d) {
      Fault(11, "DIGITO VERIFICADOR DEL REGISTRO PATRONAL", d.message);
    } else if (At(line, 1, 11) != firstRegistration_) {
      Fault(1, "NUMERO DE REGISTRO PATRONAL", "ERROR : El Registro Patronal no es el de la primera linea.");
    }
  }

  void Notice(std::string_view line) {
    ++check_.notices;
    Employer(line, false);
    // What the line's own layout gives each position: the core's places, the
    // program's pieces; every other position is a space.
    std::string claimed(kDisketteLineLength, 0);
    auto claim = [&](int position, int width) {
      for (int i = 0; i < width; ++i) claimed[static_cast<size_t>(position - 1 + i)] = 1;
    };
    claim(1, 11);
    claim(kGuide, 5);
    claim(kLength, 1);
    Record notice;
    for (const LinePiece& piece : profile_.noticeLine.table()) {
      const int position = static_cast<int>(piece.position);
      if (piece.text.empty()) {
        notice.Set(piece.from.offset, piece.from.length, At(line, position, piece.from.length));
        claim(position, piece.from.length);
      } else {
        Expect(line, position, piece.text, "CONSTANTE");
        claim(position, static_cast<int>(piece.text.size()));
      }
    }
    for (int p = 1; p <= kLength; ++p)
      if (claimed[static_cast<size_t>(p - 1)] == 0 && line[static_cast<size_t>(p - 1)] != ' ') {
        Fault(p, "ESPACIO", "ERROR : Se esperaba un espacio en esta posicion.");
        break;
      }
    Expect(line, kLength, "9", "FIN DE LINEA");
    Fields(notice);
  }

  // Each field by its rule, at the line position its record offset stands in.
  void Fields(const Record& notice) {
    const NoticeScreen* screen = profile_.noticeScreen;
    if (screen == nullptr) return;
    const std::string number = notice.Field(notice::kSocialSecurity);
    const fields::RuleContext context{.today = today_, .socialSecurity = number};
    bool numberValid = true;
    for (const NoticeField& field : screen->fields) {
      if (field.file.rule == nullptr) continue;
      const int position = PositionOf(field.stored.offset);
      if (position == 0) continue;
      const std::string stored = notice.Field(field.stored);
      // A wrong number makes its check digit wrong too; the number alone is named.
      if (field.file.rule == fields::SocialSecurityCheckDigitRule && !numberValid) continue;
      fields::Verdict v = field.file.rule(stored, context);
      if (v && v.stored == stored) continue;
      if (field.file.rule == fields::SocialSecurityNumberRule) numberValid = false;
      Fault(position, std::string(field.label), v ? fields::RefusedCharacterMessage() : v.message);
    }
    for (const NoticeConstant& constant : screen->constants) {
      const int position = PositionOf(constant.at.offset);
      if (position != 0 && notice.Field(constant.at.offset, constant.at.length) != constant.text)
        Fault(position, "CONSTANTE", "ERROR : Se esperaba \"" + std::string(constant.text) + "\" en esta posicion.");
    }
  }

  int PositionOf(int offset) const {
    for (const LinePiece& piece : profile_.noticeLine.table())
      if (piece.text.empty() && offset >= piece.from.offset && offset < piece.from.offset + piece.from.length)
        return static_cast<int>(piece.position) + offset - piece.from.offset;
    return 0;
  }

  void Summary(std::string_view line) {
    Employer(line, true);
    Expect(line, 1, std::string(13, '*'), "RESUMEN");
    Expect(line, 14, std::string(43, ' '), "RESUMEN");
    const std::string count = std::to_string(check_.notices);
    Expect(line, kCount, std::string(6 - std::min<size_t>(6, count.size()), '0') + count, "CUENTA DE AVISOS");
    Expect(line, 63, std::string(71, ' '), "RESUMEN");
    Expect(line, 139, std::string(29, ' '), "RESUMEN");
    Expect(line, kLength, "9", "FIN DE LINEA");
  }

  DisketteCheck Run(std::string_view bytes) {
    bool summarised = false;
    size_t at = 0;
    while (at < bytes.size()) {
      ++line_;
      ++check_.lines;
      size_t end = bytes.find("\r\n", at);
      std::string_view line = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      at = end == std::string_view::npos ? bytes.size() : end + 2;
      if (summarised) {
        Fault(1, "LINEA", "ERROR : Hay datos despues de la linea de resumen.");
        break;
      }
      if (end == std::string_view::npos)
        Fault(static_cast<int>(line.size()) + 1, "FIN DE LINEA", "ERROR : La linea no termina en CR LF.");
      if (line.size() != kDisketteLineLength) {
        Fault(static_cast<int>(std::min(line.size(), kDisketteLineLength)) + 1, "LINEA",
              "ERROR : La linea tiene " + std::to_string(line.size()) + " caracteres y no 168.");
        continue;
      }
      if (At(line, 11, 3) == "***") {
        Summary(line);
        summarised = true;
      } else {
        Notice(line);
      }
    }
    if (!summarised) {
      ++line_;
      Fault(1, "RESUMEN", "ERROR : Falta la linea de resumen al final del archivo.");
    }
    return std::move(check_);
  }

 private:
  const ProgramProfile& profile_;
  platform::Date today_;
  DisketteCheck check_;
  int line_ = 0;
  std::string firstGuide_, firstRegistration_;
};

}  // namespace

DisketteCheck CheckDisketteFile(std::string_view bytes, const ProgramProfile& profile, platform::Date today) {
  return Checker(profile, today).Run(bytes);
}

}  // namespace core
