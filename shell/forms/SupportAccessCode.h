#pragma once
#include <QDate>
#include <QString>

class TMarlowIniFile;

// The support-access code of a day: a number of at most four digits that the maker's support
// staff read from their own tool and give to a station's user. One rule serves the support
// user id "KELP", another every other user id; both give a new code every day.
//
// The rule's four factors are a setting ("SupportAccessRule" in CONFIG.INI, four integers
// separated by commas) whose default is the rule the support tool uses; a missing or unusable
// value gives that default.
class TSupportAccessCode {
public:
    struct TRule {
        qint64 SupportFactor = 7919;
        qint64 SupportOffset = 1193;
        qint64 UserFactor = 4099;
        qint64 UserOffset = 2741;
    };

    TSupportAccessCode() = default;
    explicit TSupportAccessCode(const TRule& rule) : Rule(rule) {}

    // The rule of the setting in store (section "APPLICATION").
    static TSupportAccessCode FromSettings(TMarlowIniFile& store);
    // The rule text "a,b,c,d"; nothing usable gives the default rule.
    static TRule ParseRule(const QString& text);
    static QString DefaultRuleText();

    static inline const QString SupportUserId = QStringLiteral("KELP");

    // The code of date for userId (compared without regard to case and surrounding blanks).
    int CodeOfTheDay(const QString& userId, const QDate& date) const;

    // The number typed: -1 unless every character is a digit 0-9 and the text converts.
    static int EnteredCode(const QString& text);

private:
    TRule Rule;
};

// Whether text is today's support-access code (the general rule; the clock is TClock).
bool IsSupportAccessCode(const QString& text);
