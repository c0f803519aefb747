/*
 * Lets the user choose port, speed and bus address, and writes the choice into the caller's
 * ConnectionRequest. fillLists reads the device list, builds the port list from it and from the
 * numbered ports, then sets the speeds, their visibility and the OK button to match; a change of a
 * link type box runs it again. devices_ is the shared state: deviceOf looks ports up in it, both
 * to leave out duplicates and to find a fixed speed. accept settles the final port and speed. The
 * request is held by reference and must outlive the dialog.
 */
#include "connectiondialog.h"

#include "cmessageboxdlg.h"

#include "common/distribution.h"
#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/channelnaming.h"
#include "document/companions.h"
#include "link/baudrates.h"
#include "link/devicelist.h"
#include "link/porttable.h"
#include "views/dialogbuttons.h"
#include "views/dialogplacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr quint32 proposedBaud = 38400;
} // namespace

ConnectionDialog::ConnectionDialog(ConnectionRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), usbSetting_(SettingsKeys::ConnectUSB.read() != 0 ? 1 : 0),
      comSetting_(SettingsKeys::ConnectCOM.read() != 0 ? 1 : 0),
      autoConnect_(new QCheckBox(loadString(StringId::autoConnect), this)),
      useUsb_(new QCheckBox(loadString(StringId::listUsbDevices), this)),
      useCom_(new QCheckBox(loadString(StringId::listComPorts), this)),
      showAllPorts_(new QCheckBox(loadString(StringId::listAllPorts), this)), ports_(new QComboBox(this)),
      devicePath_(new QLineEdit(this)), speedLabel_(new QLabel(loadString(StringId::speedLabel), this)),
      speeds_(new QComboBox(this)), address_(new QSpinBox(this))
{
    setWindowTitle(loadString(StringId::connectionTitle));
    // A request without a port starts from port 1 at 38400, which the list filling below then
    // tries to preselect.
    if (request_.port <= 0) {
        request_.port = 1;
        request_.baud = proposedBaud;
    }
    useUsb_->setChecked(usbSetting_ != 0);
    useCom_->setChecked(comSetting_ != 0);
    devicePath_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    address_->setRange(lowestAddress, highestAddress);
    // An address outside the range moves to the nearest end: 0 becomes 1 and 300 becomes 247.
    address_->setValue(qBound(lowestAddress, request_.address, highestAddress));
    autoConnect_->setChecked(request_.autoConnect);

    auto* linkTypes = new QGroupBox(loadString(StringId::linkTypes), this);
    auto* linkTypesLayout = new QVBoxLayout(linkTypes);
    linkTypesLayout->addWidget(useUsb_);
    linkTypesLayout->addWidget(useCom_);
    linkTypesLayout->addWidget(showAllPorts_);

    auto* form = new QFormLayout;
    form->addRow(loadString(StringId::portLabel), ports_);
    form->addRow(loadString(StringId::devicePathLabel), devicePath_);
    form->addRow(speedLabel_, speeds_);
    form->addRow(loadString(StringId::busAddressLabel), address_);

    QDialogButtonBox* buttons = okCancelButtons(*this);
    ok_ = qobject_cast<QPushButton*>(buttons->buttons().front()); // the first is OK
    help_ = buttons->addButton(loadString(StringId::help), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { Companions::OpenUserManual(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(autoConnect_);
    layout->addWidget(linkTypes);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Comes after the buttons are made, because the filling ends in updateOkButton, which uses
    // ok_.
    fillLists();
    connect(ports_, &QComboBox::currentIndexChanged, this, &ConnectionDialog::portChanged);
    connect(devicePath_, &QLineEdit::textChanged, this, &ConnectionDialog::updateOkButton);
    connect(useUsb_, &QCheckBox::toggled, this, [this] { linkTypeChanged(useUsb_, usbSetting_, true); });
    connect(useCom_, &QCheckBox::toggled, this, [this] { linkTypeChanged(useCom_, comSetting_, false); });
    connect(showAllPorts_, &QCheckBox::toggled, this, &ConnectionDialog::fillLists);
}

bool ConnectionDialog::ask()
{
    const bool accepted = exec() == QDialog::Accepted;
    request_.autoConnect = autoConnect_->isChecked();
    return accepted;
}

void ConnectionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOverOwner(*this);
    raise();
    activateWindow();
}

void ConnectionDialog::fillLists()
{
    // Clearing and adding items would emit currentIndexChanged at half-filled states. The blocker
    // lasts to the end of the method, which is why portChanged is called by hand below.
    const QSignalBlocker blocker(ports_);
    ports_->clear();
    int lastDevice = -1;
    // When the first read finds no device at all and USB is ticked, the notice goes up and the
    // list is read once more. The notice does not block, so the second read follows at once.
    if (!addDevices(lastDevice) && useUsb_->isChecked()) {
        showSearchNotice();
        addDevices(lastDevice);
    }
    // The last device listed is the first proposal; addComPorts replaces it when it lists the
    // requested port. With a device at item 0 and the requested port at item 2, item 2 is
    // selected.
    int selection = lastDevice;
    addComPorts(selection);

    if (ports_->count() == 0) {
        if (useUsb_->isChecked())
            ShowMessageId(StringId::noPorts, MessageFlags::IconWarning);
        else if (useCom_->isChecked())
            ShowMessageId(StringId::badPort, MessageFlags::IconWarning);
    }
    // A request that prefers a found device takes the choice back from the requested port: item 0
    // in the example above.
    if (useUsb_->isChecked() && request_.preferFoundDevice && lastDevice >= 0)
        selection = lastDevice;
    if (selection < 0 && ports_->count() > 0)
        selection = 0;
    ports_->setCurrentIndex(selection);
    fillSpeeds();
    portChanged();
    updateOkButton();
}

bool ConnectionDialog::addDevices(int& lastDeviceItem)
{
    // Read even with the USB box clear, since addComPorts and portChanged look ports up in
    // devices_ through deviceOf.
    DeviceList::readDeviceList(devices_, DeviceList::defaultSearchMask);
    lastDeviceItem = -1;
    if (devices_.isEmpty())
        return false;
    for (const structUSBType& device : std::as_const(devices_)) {
        // Plain links have no entry here; addComPorts can list them as numbered ports.
        if (device.isPlainLink() || !PortTable::isValidPortNumber(device.comNumber))
            continue;
        // Model 0 has no model text, so the product text stands in, and failing that the general
        // USB label.
        QString label =
            device.model == 0 ? device.productText : ChannelNaming::FormatModelText(device.model, distributionFlag());
        if (label.isEmpty())
            label = loadString(StringId::usb);
        if (!device.instrumentSerial.isEmpty())
            label += u' ' + loadString(StringId::serial) + u' ' + device.instrumentSerial;
        if (useUsb_->isChecked()) {
            ports_->addItem(label, device.comNumber);
            lastDeviceItem = ports_->count() - 1;
        }
    }
    // True means that the search found something, even if no item was added; lastDeviceItem tells
    // whether one was.
    return true;
}

void ConnectionDialog::addComPorts(int& selection)
{
    const bool all = showAllPorts_->isChecked();
    if (!useCom_->isChecked() && !all)
        return;
    const auto add = [&](int number) {
        ports_->addItem(PortTable::displayName(number), number);
        if (number == request_.port)
            selection = ports_->count() - 1;
    };
    // Every number in the range is listed without checking whether a device exists, and regardless
    // of the box for numbered ports.
    if (all) {
        for (int number = PortTable::firstPortNumber; number <= PortTable::lastPortNumber; ++number)
            add(number);
        return;
    }
    for (const int number : PortTable::assignedPortNumbers()) {
        if (deviceOf(number))
            continue; // a recognised device is offered once, by its own label
        if (!QFileInfo::exists(PortTable::devicePath(number)))
            continue; // a numbered device that is gone (an old pseudo-terminal)
        add(number);
    }
}

void ConnectionDialog::fillSpeeds()
{
    // On the first fill nothing is selected yet, so the request's own speed stays and is looked
    // for below.
    if (speeds_->currentIndex() >= 0)
        request_.baud = speeds_->currentData().toUInt(); // a speed chosen before a refill stays
    speeds_->clear();
    int selection = -1;
    for (const quint32 speed : offeredBaudRates) {
        // Both limits are inclusive.
        if (speed < request_.minBaud || speed > request_.maxBaud)
            continue;
        speeds_->addItem(QString::number(speed), speed);
        if (speed == request_.baud)
            selection = speeds_->count() - 1;
    }
    // A speed that is not offered gives way to the last one in the list. If the range admits none,
    // the index becomes -1 and accept falls back to defaultBaudRate.
    speeds_->setCurrentIndex(selection >= 0 ? selection : speeds_->count() - 1);
}

void ConnectionDialog::showSearchNotice()
{
    auto* notice = new CMessageBoxDlg(loadString(StringId::searchingForTester), searchNoticeMs, this);
    // The notice deletes itself when its time is up; the dialog as parent deletes it if it goes
    // first.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
}

const structUSBType* ConnectionDialog::deviceOf(int portNumber) const
{
    int index = -1;
    // The result points into devices_ and is valid only until the next addDevices reads the list
    // anew.
    if (!DeviceList::findDeviceByCom(devices_, portNumber, index))
        return nullptr;
    const structUSBType& device = devices_[index];
    return device.isPlainLink() ? nullptr : &device;
}

void ConnectionDialog::portChanged()
{
    // An empty list gives port 0. A device with a bpsRate other than 0 dictates its speed, so the
    // speed row disappears for it.
    const structUSBType* device = deviceOf(ports_->currentData().toInt());
    const bool speedFree = !device || device->bpsRate == 0;
    speedLabel_->setVisible(speedFree);
    speeds_->setVisible(speedFree);
    speedLabel_->setEnabled(speedFree);
    speeds_->setEnabled(speedFree);
}

void ConnectionDialog::updateOkButton()
{
    // A typed path is enough even when the list is empty; blanks alone do not count.
    ok_->setEnabled(ports_->count() > 0 || !devicePath_->text().trimmed().isEmpty());
}

void ConnectionDialog::linkTypeChanged(QCheckBox* box, int& stored, bool usbKey)
{
    const int value = box->isChecked() ? 1 : 0;
    // stored mirrors the saved setting, so the setting is written and the ports searched again
    // only on a real change.
    if (value == stored)
        return;
    stored = value;
    (usbKey ? SettingsKeys::ConnectUSB : SettingsKeys::ConnectCOM).write(value);
    fillLists();
}

void ConnectionDialog::accept()
{
    int port = ports_->currentData().toInt();
    const QString typed = devicePath_->text().trimmed();
    // A typed path takes precedence over the list. It is given a port number, so the request names
    // it like any other port.
    if (!typed.isEmpty()) {
        port = PortTable::assignPortNumber(typed);
        if (!PortTable::isValidPortNumber(port)) {
            ShowMessageId(StringId::badPort, MessageFlags::IconWarning);
            // Returning without QDialog::accept keeps the dialog open for another try.
            return;
        }
    } else if (ports_->count() == 0) {
        ShowMessageId(StringId::noPorts, MessageFlags::IconWarning);
        return;
    }
    request_.port = port > 0 ? port : 1;
    const structUSBType* device = useUsb_->isChecked() ? deviceOf(request_.port) : nullptr;
    // The device's fixed rate wins over the speed list, which is hidden for such a port.
    if (device && device->bpsRate > 0)
        request_.baud = quint32(device->bpsRate);
    else
        request_.baud = speeds_->currentIndex() >= 0 ? speeds_->currentData().toUInt() : defaultBaudRate;
    request_.address = address_->value();
    QDialog::accept();
}
