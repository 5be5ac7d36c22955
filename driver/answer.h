// Reading the phone's answers as values: an answer's fields, the result code of a failed
// answer, numbers as answers carry them, and identity texts. Pure functions: nothing here
// touches the line or the driver.
#pragma once
#include <optional>
#include <string>
#include <vector>

// The most fields one answer gives; the rest of a longer answer is not read.
constexpr std::size_t kMaxAnswerFields = 64;

// The fields of an answer: the lines from the first one carrying `prefix` (with or without a
// blank after it) up to the final result, split at commas outside quotes, each without its
// quotes and without the parentheses of a range list outside them ("(0-2)"). An empty prefix
// takes the answer from its first line. Nothing when no line carries the prefix.
std::optional<std::vector<std::string>> AnswerFields(const std::string& answer,
                                                     const std::string& prefix);

// The result code of an answer: rc::kOk when it ended with "OK"; otherwise the reason it
// failed (+CME/+CMS/+CEER ERROR by number, ERROR, the call results). An answer without a final
// result is the phone's silence, unless the link itself failed: then `link_status`.
int AnswerError(const std::string& answer, int link_status);

// The number a +CME ERROR:, +CMS ERROR: or +CEER ERROR: final result carries (321 for "+CMS
// ERROR: 321"); 0 for any other answer.
int AnswerErrorNumber(const std::string& answer);

// A modem just powered up, or its SIM still starting: +CME ERROR 3, 4, 10, 13, 14, 515 or +CMS
// ERROR 314, 500, 512. Worth asking again a little later while the phone boots.
bool IsNotReadyAnswer(const std::string& answer);

// Reads an integer as answers carry it: leading blanks, an optional sign, digits up to the
// first other character; no digits give 0.
int AnswerInt(const std::string& text);

// An identity answer (manufacturer, model, IMEI, revision) to `command` as the phone gave it:
// a repeated command prefix and the quotes around a single value removed, a list's MODEL= value
// taken when there is one, several lines joined with one blank.
std::string IdentityText(const std::string& answer, const std::string& command);
