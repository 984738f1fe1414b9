/*
 * Lets registration rules run without a form. A test fills the maps and sets, the rule reads them
 * through the const overrides and changes them through EnableControls, SetVisible and ClearValue,
 * and the test then inspects On, Hidden and Cleared. Names that were not set read as empty,
 * unchecked and disabled, but their parents count as visible.
 */
#pragma once
#include <QMap>
#include <QSet>

#include "registration/entry/RegRuleView.h"

// A rule view over plain values: codes, texts, first-item flags, check marks and enabled states
// by control name. EnableControls switches and, with clear, empties the values, as the form does.
class TMapRuleView : public TRegRuleView {
public:
    QMap<QString, QString> Codes, Texts;
    QSet<QString> First, Checks, On, Hidden, HiddenParents;
    QMap<TRegPage, QStringList> Pages;
    QStringList Cleared;

    // Returns the view so that calls can be chained. Passing first as false does not remove a flag
    // set earlier.
    TMapRuleView& Set(const QString& name, const QString& code, bool first = false) {
        Codes[name] = code;
        Texts[name] = code;
        if (first)
            First << name;
        return *this;
    }

    QString Code(const QString& name) const override { return Codes.value(name); }
    QString Text(const QString& name) const override { return Texts.value(name); }
    bool FirstItem(const QString& name) const override { return First.contains(name); }
    bool Checked(const QString& name) const override { return Checks.contains(name); }
    bool Enabled(const QString& name) const override { return On.contains(name); }
    bool ParentVisible(const QString& name) const override { return !HiddenParents.contains(name); }
    QStringList PageControls(TRegPage page) const override { return Pages.value(page); }
    void EnableControls(bool enable, const QStringList& names, bool clear) override {
        for (const QString& name : names) {
            // The clear flag matters only when disabling; enabling keeps the values.
            if (clear && !enable)
                ClearValue(name);
            if (enable)
                On << name;
            else
                On.remove(name);
        }
    }
    void SetVisible(const QString& name, bool visible) override {
        if (visible)
            Hidden.remove(name);
        else
            Hidden << name;
    }
    void ClearValue(const QString& name) override {
        // Must run before the removals below. Only names that held something are logged, so
        // clearing an empty control leaves no trace in Cleared.
        if (Codes.contains(name) || Texts.contains(name) || Checks.contains(name))
            Cleared << name;
        Codes.remove(name);
        Texts.remove(name);
        Checks.remove(name);
        First.remove(name);
    }
};
