#include "views/cconfigsweeptable.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "document/configurationediting.h"
#include "document/instrumentsetters.h"
#include "measurement/cinstconfig.h"
#include "reader/cinstreader.h"
#include "storage/storefiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int boxesPerRow = 8;

FileDialogRequest sweepFileDialog(const QString& folder)
{
    FileDialogRequest request;
    request.filter = StoreFiles::dialogFilter(loadString(StringId::sweepFileFilter));
    request.defaultExtension = loadString(StringId::sweepFileExtension);
    request.initialFolder = folder;
    return request;
}

void tooFewFrequencies()
{
    ShowMessageId(StringId::tooFewSweepFrequencies, MessageFlags::IconError);
}

} // namespace

CConfigSweepTable::CConfigSweepTable(ConfigurationEditing& document, int function, QWidget* parent)
    : QDialog(parent), document_(document), table_(document.Configuration(), function)
{
    setWindowTitle(loadString(StringId::sweepTableTitle));
    const CInstConfig& c = document_.Configuration();
    table_.selectionFromMasks(c.n64SweepFrequenciesPart1, c.n64SweepFrequenciesPart2, c.nInitialSweepFreq);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int index = 0; index < table_.size(); ++index) {
        auto* box = new QCheckBox(QString::number(table_.frequencyAt(index)), this);
        connect(box, &QCheckBox::clicked, this, [this, index](bool on) { table_.setSelected(index, on); });
        grid->addWidget(box, index / boxesPerRow, index % boxesPerRow);
        boxes_.push_back(box);
    }
    layout->addLayout(grid);

    auto* firstLine = new QHBoxLayout;
    firstLine->addWidget(new QLabel(loadString(StringId::firstSweepFrequency), this));
    first_ = new QComboBox(this);
    for (int index = 0; index < table_.firstCandidateCount(); ++index)
        first_->addItem(QString::number(table_.frequencyAt(index)));
    connect(first_, &QComboBox::currentIndexChanged, this, &CConfigSweepTable::takeFirst);
    firstLine->addWidget(first_);
    firstLine->addStretch();
    layout->addLayout(firstLine);

    auto* buttonLine = new QHBoxLayout;
    const std::pair<Button, int> buttonTexts[] = {
        {Button::SelectAll, StringId::selectAllRecordings}, {Button::DeselectAll, StringId::deselectAll},
        {Button::Defaults, StringId::selectDefaults},       {Button::Read, StringId::readFromInstrument},
        {Button::Write, StringId::writeToInstrument},       {Button::Load, StringId::loadFromFileButton},
        {Button::Save, StringId::saveToFileButton},
    };
    for (const auto& [which, textId] : buttonTexts) {
        auto* pushButton = new QPushButton(loadString(textId), this);
        pushButton->setAutoDefault(false);
        buttonLine->addWidget(pushButton);
        buttons_.push_back(pushButton);
    }
    layout->addLayout(buttonLine);
    // Older firmware has no sweep table of its own.
    for (Button onTester : {Button::Read, Button::Write}) {
        button(onTester)->setVisible(!c.bOldFirmware);
        button(onTester)->setEnabled(!c.bOldFirmware);
    }
    connect(button(Button::SelectAll), &QPushButton::clicked, this, [this] {
        table_.selectAll();
        showTable();
    });
    connect(button(Button::DeselectAll), &QPushButton::clicked, this, [this] {
        table_.clearAll();
        showTable();
    });
    connect(button(Button::Defaults), &QPushButton::clicked, this, [this] {
        const CInstConfig::SweepMasks defaults = document_.Configuration().defaultSweepMasks();
        table_.selectionFromMasks(defaults.part1, defaults.part2, SweepTable::defaultFirstFrequency);
        showTable();
    });
    connect(button(Button::Read), &QPushButton::clicked, this, &CConfigSweepTable::readFromInstrument);
    connect(button(Button::Write), &QPushButton::clicked, this, &CConfigSweepTable::writeToInstrument);
    connect(button(Button::Load), &QPushButton::clicked, this, &CConfigSweepTable::loadFile);
    connect(button(Button::Save), &QPushButton::clicked, this, &CConfigSweepTable::saveFile);

    auto* okCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(okCancel, &QDialogButtonBox::accepted, this, &CConfigSweepTable::accept);
    connect(okCancel, &QDialogButtonBox::rejected, this, &CConfigSweepTable::reject);
    layout->addWidget(okCancel);
    showTable();
}

void CConfigSweepTable::showTable()
{
    for (int index = 0; index < table_.size(); ++index)
        boxes_[size_t(index)]->setChecked(table_.isSelected(index));
    const QSignalBlocker quiet(first_);
    first_->setCurrentIndex(table_.firstIndex());
}

void CConfigSweepTable::takeFirst()
{
    if (first_->currentIndex() >= 0)
        table_.syncFirst(first_->currentIndex());
    showTable();
}

void CConfigSweepTable::writeToInstrument()
{
    takeFirst();
    if (table_.selectedCount() < 2) {
        tooFewFrequencies();
        return;
    }
    const SweepTable::Masks masks = table_.masksFromSelection();
    document_.Setters().SetSweepSelection(masks.part1, masks.part2, table_.firstFrequency());
}

void CConfigSweepTable::readFromInstrument()
{
    const CInstConfig& c = document_.Configuration();
    if (document_.Reader().ReadSweepTable() != OperationResult::Done || c.nInstrInitialSweepFreq == 0)
        return;
    table_.selectionFromMasks(c.n64InstrSweepPart1, c.n64InstrSweepPart2, c.nInstrInitialSweepFreq);
    showTable();
}

QString CConfigSweepTable::folder() const
{
    const QString configured = SettingsKeys::InstConfigDirectory.read();
    return !configured.isEmpty() && QDir(configured).exists() ? configured : QString();
}

void CConfigSweepTable::loadFile()
{
    UserPrompts* prompts = userPrompts();
    const std::optional<QString> chosen = prompts ? prompts->askOpenFile(sweepFileDialog(folder())) : std::nullopt;
    if (chosen && table_.loadFile(*chosen))
        showTable();
}

void CConfigSweepTable::saveFile()
{
    takeFirst();
    if (const std::optional<StoreFiles::ChosenFile> chosen = StoreFiles::askSaveFile(sweepFileDialog(folder())))
        table_.saveFile(chosen->path);
}

void CConfigSweepTable::accept()
{
    takeFirst();
    if (table_.selectedCount() < 2) {
        tooFewFrequencies();
        reject();
        return;
    }
    SweepTable::writeStored(table_.masksFromSelection(), table_.firstFrequency());
    QDialog::accept();
}
