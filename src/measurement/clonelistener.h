#pragma once

#include "measurement/instconfiglistener.h"

// What a session's configuration clone asks of the document: its answers only. The clone changes
// as its session is decoded; the views, the settings and the tester follow the document's own
// configuration, so none of those changes reaches them (an archive of a full memory would
// otherwise rebuild every view once per session).
class CloneListener final : public InstConfigListener {
public:
    explicit CloneListener(const InstConfigListener* document) : document_(document) {}

    int GetDistributionFlag() const override { return document_->GetDistributionFlag(); }
    bool isLinkOpen() const override { return document_->isLinkOpen(); }
    QString FormatModelText(int model) const override { return document_->FormatModelText(model); }
    bool readerStartedMeasurement() const override { return document_->readerStartedMeasurement(); }

private:
    const InstConfigListener* document_;
};
