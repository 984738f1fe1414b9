/*
 * Exercises the way from a line-based parameter text to a signed address: names are looked up,
 * date numbers become Unix seconds, claims and signature form a token, and the token is appended
 * to the URL and opened. The first groups call the lookup, conversion and token code directly,
 * mostly with the C locale and UTC so results don't depend on the machine. The launching tests
 * share a fixture that swaps the process-wide shell opener for a recording one, so nothing reaches
 * a browser, and puts the former opener back afterwards.
 */
#include "common/TempRoot.h"
#include "platform/ShellOpen.h"
#include "viewhub/ServiceConnect.h"
#include "viewhub/ServiceParams.h"
#include "viewhub/ServiceToken.h"

#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/core_names.h>

namespace {
const QTimeZone Utc = QTimeZone::utc();

// Base64url and HMAC-SHA512 computed here through other OpenSSL routines than the library's.
QByteArray IndependentBase64Url(const QByteArray& data) {
    // EVP_EncodeBlock writes four characters for each started group of three bytes and then a NUL,
    // hence the extra byte: 4 bytes of input need 4 * 2 + 1 = 9.
    QByteArray out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()));
    // The returned count leaves out the NUL, so this drops it.
    out.truncate(n);
    // Tokens carry no padding: 4 bytes encode to 8 characters ending in two equals signs, and 6
    // remain.
    while (out.endsWith('='))
        out.chop(1);
    out.replace('+', '-').replace('/', '_');
    return out;
}

// Returns the raw 64-byte MAC, not hex, because the token encodes the bytes themselves.
QByteArray IndependentHmac(const QByteArray& key, const QByteArray& data) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    // OpenSSL takes this parameter as a non-const char pointer, so a string literal can't be
    // passed directly. The length 0 given below makes it measure the string itself.
    char digest[] = "SHA512";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    unsigned char out[64];
    size_t length = 0;
    EVP_MAC_init(ctx, reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()), params);
    EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
    EVP_MAC_final(ctx, out, &length, sizeof out);
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(length));
}

// A complete parameter set shared by the token and launching tests. The iss and aud lines end in a
// lone line feed and a lone carriage return, the key has a non-ASCII letter to pin down its UTF-8
// bytes, and the quotes and the backslash need escaping in JSON. The dates come out as 43200 and
// 86400 in UTC.
const char* FullParams =
    "URL=https://connect.example.test/sso?jwt=\r\n"
    "KEY=s3cret-k\xc3\xa9y\r\n"
    "iss=Platewell\n"
    "aud=https://connect.example.test\r"
    "iat=25569.5\r\n"
    "exp=25570\r\n"
    "userId=CLERK01\r\n"
    "application=Quor\r\n"
    "applicationInstance=QZ \"North\"\r\n"
    "userApps=REG|INV\r\n"
    "clientIdType=CMF\r\n"
    "clientIdValue=123456\r\n"
    "role=Title\\Clerk\r\n";
} // namespace

// ---- parameter text

TEST(ServiceParams, NamesAreFoundAcrossLineBreakKindsWithoutRegardToCase) {
    // The lone carriage return after "true" must end that line; otherwise the value of ShowToken
    // would run on into the next parameter.
    const TServiceParams params(QString::fromUtf8("URL=u1\r\nkey=k\nShowToken=true\rA=x=y\r\nurl=u2\r\nnoequals\r\n"));
    EXPECT_EQ(params.Value("url"), "u1");       // first line counts
    EXPECT_EQ(params.Value("KEY"), "k");
    EXPECT_EQ(params.Value("SHOWTOKEN"), "true");
    EXPECT_EQ(params.Value("a"), "x=y");        // value keeps later equals signs
    EXPECT_EQ(params.Value("role"), "");        // missing reads empty
    EXPECT_FALSE(params.Has("noequals"));
}

// ---- date-time numbers

struct TDateCase {
    const char* Name;
    const char* Text;
    qint64 Seconds;
};

class DateTimeNumber : public ::testing::TestWithParam<TDateCase> {};

TEST_P(DateTimeNumber, ConvertsToUnixSecondsInUtc) {
    // Starts at -1 so that a conversion which never writes its result can't pass the case that
    // expects 0.
    qint64 seconds = -1;
    QString error;
    ASSERT_TRUE(TServiceToken::DateTimeTextToUnix(GetParam().Text, QLocale::c(), &Utc, seconds, error)) << qPrintable(error);
    EXPECT_EQ(seconds, GetParam().Seconds);
}

// Whole days count from 30 December 1899 and the fraction is the time of day. For 46373.375,
// (46373 - 25569) * 86400 gives 1797465600, and 0.375 of a day adds 32400, making 1797498000. In a
// negative number the fraction still counts forward: -1.25 is 06:00 on 29 December 1899, one day
// back and then 21600 seconds on.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeNumber,
    ::testing::Values(TDateCase{"DayZeroIsThirtiethDecember1899", "0", -2209161600LL},
                      TDateCase{"UnixEpoch", "25569", 0},
                      TDateCase{"HalfDayIsNoon", "25569.5", 43200},
                      TDateCase{"StationMorning", "46373.375", 1797498000LL},
                      TDateCase{"NegativeKeepsPositiveTimeOfDay", "-1.25", -2209161600LL - 86400 + 21600},
                      TDateCase{"SurroundingBlanksAreIgnored", " 25570 ", 86400}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DateTimeNumberZones, WholeDaysShiftByTheLocalOffset) {
    // New York: five hours behind UTC in winter, four in summer.
    const QTimeZone newYork("America/New_York");
    // The zone comes from the time zone data on the machine, so a machine without it stops here
    // and not with misleading differences below.
    ASSERT_TRUE(newYork.isValid());
    // Midnight in New York comes later than midnight in UTC, so the Unix value is larger by the
    // offset. Day 46373 is 17 December 2026 and day 46204 is 1 July 2026, one on each side of the
    // clock change.
    EXPECT_EQ(TServiceToken::DateTimeToUnix(46373, &newYork), TServiceToken::DateTimeToUnix(46373, &Utc) + 5 * 3600);
    EXPECT_EQ(TServiceToken::DateTimeToUnix(46204, &newYork), TServiceToken::DateTimeToUnix(46204, &Utc) + 4 * 3600);
    // A whole day read in UTC is midnight, and so a multiple of 86400.
    EXPECT_EQ(TServiceToken::DateTimeToUnix(46373, &Utc) % 86400, 0);
    // Without a zone the process's local time is used.
    const QDateTime local(QDate(2026, 12, 17), QTime(9, 0), Qt::LocalTime);
    EXPECT_EQ(TServiceToken::DateTimeToUnix(46373.375, nullptr), local.toSecsSinceEpoch());
}

// The same half day is written with a comma here. The form with a point, which the C locale
// accepts, must be refused and not read as some other number.
TEST(DateTimeNumberLocale, TheLocaleDecimalSeparatorIsRead) {
    qint64 seconds = 0;
    QString error;
    EXPECT_TRUE(TServiceToken::DateTimeTextToUnix("25569,5", QLocale(QLocale::German), &Utc, seconds, error));
    EXPECT_EQ(seconds, 43200);
    EXPECT_FALSE(TServiceToken::DateTimeTextToUnix("25569.5", QLocale(QLocale::German), &Utc, seconds, error));
}

// Two kinds of failure have their own wording: text that isn't a plain number, which includes a
// thousands separator and "nan", and a number whose day can't be a date. 3000000 lies beyond the
// year 9999, and -693594 is the day before 1 January of the year 1.
TEST(DateTimeNumberErrors, MalformedOrOutOfRangeValuesGiveThePlatformTexts) {
    struct Case {
        const char* Text;
        const char* Error;
    } cases[] = {
        {"", "'' is not a valid floating point value"},
        {"tomorrow", "'tomorrow' is not a valid floating point value"},
        {"1,000", "'1,000' is not a valid floating point value"},
        {"nan", "'nan' is not a valid floating point value"},
        {"3000000", "'3000000' is not a valid date and time"},
        {"-693594", "'-693594' is not a valid date and time"},
    };
    // Expectations rather than assertions, so one wrong case doesn't hide those after it.
    for (const Case& c : cases) {
        qint64 seconds = 0;
        QString error;
        EXPECT_FALSE(TServiceToken::DateTimeTextToUnix(c.Text, QLocale::c(), &Utc, seconds, error)) << c.Text;
        EXPECT_EQ(error, c.Error);
    }
}

// ---- the token

TEST(ServiceToken, MatchesAnIndependentlyComputedToken) {
    TServiceToken::TParts parts;
    QString error;
    ASSERT_TRUE(TServiceToken::BuildServiceToken(TServiceParams(QString::fromUtf8(FullParams)), parts, error,
                                                 QLocale::c(), &Utc));
    const QByteArray header = R"({"alg":"HS512","typ":"JWT"})";
    // The claims are compared byte for byte, so their order and the absence of blanks matter.
    // Dates stand as bare numbers and the other values as strings; URL and KEY don't appear.
    const QByteArray claims =
        R"({"iss":"Platewell","aud":"https://connect.example.test","iat":43200,"exp":86400,"userId":"CLERK01",)"
        R"("application":"Quor","applicationInstance":"QZ \"North\"","userApps":"REG|INV","clientIdType":"CMF",)"
        R"("clientIdValue":"123456","role":"Title\\Clerk"})";
    // The readable JSON is checked before the token, so a wrong claim shows up as text and not
    // merely as a different signature.
    EXPECT_EQ(parts.HeaderJson, header);
    EXPECT_EQ(parts.ClaimsJson, claims);

    // The signature covers the encoded header and claims with the dot between them, not the JSON
    // itself.
    const QByteArray input = IndependentBase64Url(header) + '.' + IndependentBase64Url(claims);
    const QByteArray expected = input + '.' + IndependentBase64Url(IndependentHmac("s3cret-k\xc3\xa9y", input));
    EXPECT_EQ(parts.Token, expected);
    EXPECT_FALSE(parts.Token.contains('='));
}

TEST(ServiceToken, MissingClaimsAreWrittenEmptyAndRoleStaysLast) {
    TServiceToken::TParts parts;
    QString error;
    // Both dates are given because an empty text doesn't convert to a date, while the other names
    // may be left out.
    ASSERT_TRUE(TServiceToken::BuildServiceToken(TServiceParams("iat=25569\nexp=25569\nKEY=k"), parts, error,
                                                 QLocale::c(), &Utc));
    EXPECT_EQ(parts.ClaimsJson,
              R"({"iss":"","aud":"","iat":0,"exp":0,"userId":"","application":"","applicationInstance":"",)"
              R"("userApps":"","clientIdType":"","clientIdValue":"","role":""})");
}

TEST(ServiceToken, ControlCharactersAndNonAsciiAreValidJson) {
    EXPECT_EQ(TServiceToken::JsonString(QString::fromUtf8("a\tb\x01\xc3\xa9")), "\"a\\tb\\u0001\xc3\xa9\"");
}

TEST(ServiceToken, AnEmptyKeyStillSigns) {
    TServiceToken::TParts parts;
    QString error;
    ASSERT_TRUE(TServiceToken::BuildServiceToken(TServiceParams("iat=1\nexp=2"), parts, error, QLocale::c(), &Utc));
    const QList<QByteArray> pieces = parts.Token.split('.');
    ASSERT_EQ(pieces.size(), 3);
    // Signs the first two pieces of the produced token again, so the check doesn't depend on what
    // the claims say.
    EXPECT_EQ(pieces[2], IndependentBase64Url(IndependentHmac("", pieces[0] + '.' + pieces[1])));
}

// ---- launching the service address

class ServiceConnectTest : public TTempRootTest {
protected:
    // InstallOpener hands back the opener it replaces, which is kept for TearDown. Returning true
    // reports each address as opened.
    void SetUp() override {
        TTempRootTest::SetUp();
        Previous = TShellOpen::InstallOpener([this](const QUrl& url) {
            Opened << url.toString(QUrl::FullyEncoded);
            return true;
        });
    }
    void TearDown() override {
        // The recording opener holds a pointer to this fixture, so it has to be taken out before
        // the fixture is destroyed.
        TShellOpen::InstallOpener(Previous);
        TTempRootTest::TearDown();
    }
    // Shown is declared further down and thus built later, so the callback may run only once the
    // fixture is complete; the constructor merely receives it.
    TServiceConnect Connect{[this](const QString& text) { Shown << text; }};
    QStringList Opened;
    QStringList Shown;
    TShellOpen::TOpener Previous;
};

TEST_F(ServiceConnectTest, OpensTheAddressFollowedDirectlyByTheToken) {
    const TServiceParams params(QString::fromUtf8(FullParams));
    ASSERT_TRUE(Connect.LaunchServiceConnect(params)) << qPrintable(Connect.Error());
    TServiceToken::TParts parts;
    QString error;
    // Locale and zone are left at their defaults here. The dates, and with them the token, depend
    // on the local zone, so the comparison holds only while launching uses the same defaults.
    ASSERT_TRUE(TServiceToken::BuildServiceToken(params, parts, error));
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], "https://connect.example.test/sso?jwt=" + QString::fromLatin1(parts.Token));
    EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(ServiceConnectTest, ShowTokenInAnyCaseShowsHeaderClaimsAndTokenFirst) {
    struct Case {
        const char* Value;
        bool Shows;
    } cases[] = {{"TRUE", true}, {"true", true}, {"True", true}, {"yes", false}, {"1", false}, {"", false}};
    for (const Case& c : cases) {
        // Shown is emptied for each case, while Opened keeps growing; that is why the newest
        // address is read with last().
        Shown.clear();
        // Appending works because FullParams has no such name; if it had, the earlier line would
        // win.
        const QString text = QString::fromUtf8(FullParams) + "SHOWTOKEN=" + c.Value + "\r\n";
        ASSERT_TRUE(Connect.LaunchServiceConnect(TServiceParams(text))) << c.Value;
        if (!c.Shows) {
            EXPECT_TRUE(Shown.isEmpty()) << c.Value;
            continue;
        }
        ASSERT_EQ(Shown.size(), 3) << c.Value;
        EXPECT_EQ(Shown[0], R"({"alg":"HS512","typ":"JWT"})");
        EXPECT_TRUE(Shown[1].startsWith(R"({"iss":"Platewell")"));
        EXPECT_TRUE(Opened.last().endsWith(Shown[2]));
        EXPECT_FALSE(Shown.join(' ').contains("s3cret")); // the key is never shown
    }
}

TEST_F(ServiceConnectTest, MalformedDateOpensNothing) {
    QString text = QString::fromUtf8(FullParams);
    // The replaced text must match FullParams exactly. If that line changes there, nothing is
    // replaced here and the launch succeeds.
    text.replace("iat=25569.5", "iat=soon");
    EXPECT_FALSE(Connect.LaunchServiceConnect(TServiceParams(text)));
    EXPECT_EQ(Connect.Error(), "'soon' is not a valid floating point value");
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(ServiceConnectTest, OnlyWebAddressesAreOpened) {
    QString text = QString::fromUtf8(FullParams);
    text.replace("URL=https://connect.example.test/sso?jwt=", "URL=file:///tmp/x?");
    EXPECT_FALSE(Connect.LaunchServiceConnect(TServiceParams(text)));
    EXPECT_TRUE(Opened.isEmpty());
    // A header starting with {"a encodes to text starting with "eyJ", so these letters would give
    // away a token in the message.
    EXPECT_FALSE(Connect.Error().contains("eyJ")); // the token stays out of the message
}
