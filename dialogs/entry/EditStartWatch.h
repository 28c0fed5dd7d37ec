#pragma once

#include <fx.h>

namespace Korvel {

// Where the change of a text field began, which the change (SEL_CHANGED)
// does not tell: by then the caret stands after the text put in and the
// selection it replaced is gone. Before the field puts text in (a key typed,
// a paste, a middle click) it asks its target to verify the text it would
// hold, while its caret and selection still stand where the user left them.
// Set between the field and its target, the watch passes every message on
// as it came and keeps, from that question, where the text goes in: the
// start of the selection it replaces, or the caret. The field puts nothing in
// without asking, so a change it did not ask about (Backspace, Delete, a cut)
// brought no text.
class EditStartWatch : public FX::FXObject
{
public:
    EditStartWatch() = default;
    // The field gets its own target back.
    ~EditStartWatch() override;
    EditStartWatch(const EditStartWatch&) = delete;
    EditStartWatch& operator=(const EditStartWatch&) = delete;

    // Stands between the field and its target from now on; the field must
    // outlive the watch.
    void watch(FX::FXTextField* field);

    FX::FXTextField* field() const { return m_field; }

    // Where the change that left the field's text as it is began: the place
    // the text last asked about went in, when the field holds that text now;
    // otherwise -1, for a change that brought no text.
    FX::FXint start() const;

    long handle(FX::FXObject* sender, FX::FXSelector sel, void* data) override;

private:
    FX::FXTextField* m_field = nullptr;
    FX::FXObject* m_target = nullptr;
    FX::FXint m_start = -1;
    // The text the field asked about last.
    FX::FXString m_asked;
};

} // namespace Korvel
