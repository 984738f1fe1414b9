/*
 * Checks the input rules of three dialogs and what the configuration dialog stores. The password
 * and verification rules are static Problem functions that return an empty text for acceptable
 * input, so tables of cases can run them without a dialog. The configuration dialog is filled
 * through its fields and saved; Save also returns an empty text on success, and the result is read
 * back from the settings object the dialog was given.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "common/TempRoot.h"
#include "external/Hublink32/HublinkAuthPrefDialog.h"
#include "external/Hublink32/HublinkConfigDialog.h"
#include "external/Hublink32/HublinkPasswordDialog.h"

class HublinkDialogsTest : public TTempRootTest {};

TEST_F(HublinkDialogsTest, PasswordUpdateRules) {
    // Each refused row breaks one rule. Four characters pass, while "ab" with two is too short and
    // "abcdefghi" with nine is too long.
    const struct {
        const char *Behaviour, *Current, *New, *Confirm;
        bool Ok;
    } cases[] = {{"Accepted", "old1", "new1", "new1", true},   {"NoCurrent", "", "new1", "new1", false},
                 {"TooShort", "old1", "ab", "ab", false},       {"TooLong", "old1", "abcdefghi", "abcdefghi", false},
                 {"Unconfirmed", "old1", "new1", "new2", false}, {"Unchanged", "old1", "old1", "old1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(THublinkPasswordDialog::Problem(c.Current, c.New, c.Confirm).isEmpty(), c.Ok) << c.Behaviour;
}

TEST_F(HublinkDialogsTest, VerificationMethodRules) {
    // One of the two addresses is enough, and a lone blank counts as empty. The accepted mobile
    // number has ten digits among its punctuation; five digits are refused.
    const struct {
        const char *Behaviour, *Email, *Mobile;
        bool Ok;
    } cases[] = {{"EmailOnly", "clerk@dealer.example", "", true}, {"MobileOnly", "", "(555) 123-4567", true},
                 {"Neither", " ", "", false},                     {"BadEmail", "clerk", "", false},
                 {"ShortMobile", "", "12345", false}};
    for (const auto& c : cases)
        EXPECT_EQ(THublinkAuthPrefDialog::Problem(c.Email, c.Mobile).isEmpty(), c.Ok) << c.Behaviour;
}

// The page says what the two addresses are for.
TEST_F(HublinkDialogsTest, VerificationMethodSaysWhatTheAddressesAreFor) {
    THublinkAuthPrefDialog dialog("", "");
    auto* why = dialog.findChild<QLabel*>("lblWhy");
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->text(), THublinkAuthPrefDialog::Explanation);
    EXPECT_TRUE(why->text().contains("reset")) << why->text().toStdString();
}

TEST_F(HublinkDialogsTest, ConfigurationWritesSettingsAndRefusesABadPort) {
    THublinkSettings settings(DataRoot() + "/Hublink32/Hublink32.ini");
    THublinkConfigDialog dialog(settings);
    // 70000 is above 65535, the highest TCP port. The refused save leaves the port at 7401, which
    // a fresh ini gives.
    dialog.HostPort->setText("70000");
    EXPECT_FALSE(dialog.Save().isEmpty());
    EXPECT_EQ(settings.HostPort(), 7401);
    dialog.HostPort->setText("7555");
    dialog.Region->setText("PROD");
    dialog.UseProxy->setChecked(true);
    dialog.ProxyPassword->setText("hidden");
    EXPECT_TRUE(dialog.Save().isEmpty());
    EXPECT_EQ(settings.HostPort(), 7555);
    EXPECT_EQ(settings.Region(), "PROD");
    EXPECT_TRUE(settings.UseProxy());
    EXPECT_EQ(settings.ProxyPassword(), "hidden");
    dialog.ProxyPassword->clear();
    EXPECT_TRUE(dialog.Save().isEmpty());
    EXPECT_EQ(settings.ProxyPassword(), "hidden") << "an empty field keeps the stored password";
}
