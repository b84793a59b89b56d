#pragma once

// The appliance calculator: a small fixed form whose fields are bound to an ApplianceModel,
// which does all the calculating; this class only lays out the form and wires the commands.

#include "appliance/appliancemodel.h"

#include <QWidget>

class ApplianceWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ApplianceWindow(QWidget *parent = nullptr);

    ApplianceModel &appliance() { return m_appliance; }

private:
    void buildFields();
    void buildLabels();
    void buildCommands();

    ApplianceModel m_appliance;
};
