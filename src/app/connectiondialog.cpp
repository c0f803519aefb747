#include "connectiondialog.h"

#include "dialogbuttons.h"

#include "common/distribution.h"
#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/channelnaming.h"
#include "link/baudrates.h"
#include "link/devicelist.h"
#include "link/porttable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr quint32 proposedBaud = 38400;
} // namespace

ConnectionDialog::ConnectionDialog(ConnectionRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), ports_(new QComboBox(this)), devicePath_(new QLineEdit(this)),
      speedLabel_(new QLabel(loadString(StringId::speedLabel), this)), speeds_(new QComboBox(this)),
      address_(new QSpinBox(this)), autoConnect_(new QCheckBox(loadString(StringId::autoConnect), this))
{
    setWindowTitle(loadString(StringId::connectionTitle));
    if (request_.port <= 0) {
        request_.port = 1;
        request_.baud = proposedBaud;
    }
    devicePath_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    address_->setRange(lowestAddress, highestAddress);
    address_->setValue(qBound(lowestAddress, request_.address, highestAddress));
    autoConnect_->setChecked(request_.autoConnect);

    auto* form = new QFormLayout;
    form->addRow(ports_);
    form->addRow(devicePath_);
    form->addRow(speedLabel_, speeds_);
    form->addRow(loadString(StringId::busAddressLabel), address_);
    QDialogButtonBox* buttons = okCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(autoConnect_);
    layout->addLayout(form);
    layout->addWidget(buttons);

    fillPorts();
    fillSpeeds();
    connect(ports_, &QComboBox::currentIndexChanged, this, &ConnectionDialog::portChanged);
    portChanged();
}

bool ConnectionDialog::ask()
{
    const bool accepted = exec() == QDialog::Accepted;
    request_.autoConnect = autoConnect_->isChecked();
    return accepted;
}

void ConnectionDialog::fillPorts()
{
    DeviceList::readDeviceList(devices_, DeviceList::defaultSearchMask);
    int selection = -1;
    int lastDevice = -1;
    for (const structUSBType& device : devices_) {
        if (device.isPlainLink() || !PortTable::isValidPortNumber(device.comNumber))
            continue;
        QString label =
            device.model == 0 ? device.productText : ChannelNaming::FormatModelText(device.model, distributionFlag());
        if (label.isEmpty())
            label = loadString(StringId::usb);
        if (!device.instrumentSerial.isEmpty())
            label += u' ' + loadString(StringId::serial) + u' ' + device.instrumentSerial;
        ports_->addItem(label, device.comNumber);
        lastDevice = ports_->count() - 1;
        if (device.comNumber == request_.port)
            selection = lastDevice;
    }
    for (const int number : PortTable::assignedPortNumbers()) {
        if (deviceOf(number))
            continue; // a recognised device is offered once, by its own label
        if (!QFileInfo::exists(PortTable::devicePath(number)))
            continue; // a numbered device that is gone (an old pseudo-terminal)
        ports_->addItem(PortTable::displayName(number), number);
        if (number == request_.port)
            selection = ports_->count() - 1;
    }
    if (request_.preferFoundDevice && lastDevice >= 0)
        selection = lastDevice;
    if (selection < 0 && ports_->count() > 0)
        selection = 0;
    ports_->setCurrentIndex(selection);
}

void ConnectionDialog::fillSpeeds()
{
    int selection = -1;
    for (const quint32 speed : offeredBaudRates) {
        if (speed < request_.minBaud || speed > request_.maxBaud)
            continue;
        speeds_->addItem(QString::number(speed), speed);
        if (speed == request_.baud)
            selection = speeds_->count() - 1;
    }
    speeds_->setCurrentIndex(selection >= 0 ? selection : speeds_->count() - 1);
}

const structUSBType* ConnectionDialog::deviceOf(int portNumber) const
{
    int index = -1;
    if (!DeviceList::findDeviceByCom(devices_, portNumber, index))
        return nullptr;
    const structUSBType& device = devices_[index];
    return device.isPlainLink() ? nullptr : &device;
}

void ConnectionDialog::portChanged()
{
    const structUSBType* device = deviceOf(ports_->currentData().toInt());
    const bool speedFree = !device || device->bpsRate == 0;
    speedLabel_->setVisible(speedFree);
    speeds_->setVisible(speedFree);
}

void ConnectionDialog::accept()
{
    int port = ports_->currentData().toInt();
    const QString typed = devicePath_->text().trimmed();
    if (!typed.isEmpty()) {
        port = PortTable::assignPortNumber(typed);
        if (!PortTable::isValidPortNumber(port)) {
            ShowMessageId(StringId::badPort, MessageFlags::IconWarning);
            return;
        }
    } else if (ports_->count() == 0) {
        ShowMessageId(StringId::noPorts, MessageFlags::IconWarning);
        return;
    }
    request_.port = port > 0 ? port : 1;
    const structUSBType* device = deviceOf(request_.port);
    if (device && device->bpsRate > 0)
        request_.baud = quint32(device->bpsRate);
    else
        request_.baud = speeds_->currentIndex() >= 0 ? speeds_->currentData().toUInt() : defaultBaudRate;
    request_.address = address_->value();
    QDialog::accept();
}
