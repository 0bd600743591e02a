// A test plug-in component. Its name comes from TEST_COMPONENT_NAME; it counts its
// Release calls in the application property "release_<name>" and names its
// window "window_<name>".
#include "OrbComponent.h"

#include <QApplication>
#include <QObject>
#include <QVariant>
#include <QWidget>

class TestComponent : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Tunebench.OrbComponent." FILE "TestComponent.json")
    Q_INTERFACES(OrbComponent)

public:
    TestComponent() { name = QStringLiteral(TEST_COMPONENT_NAME); }
    ~TestComponent() override { delete window; }

    bool Initialize() override { return true; }

    void Release() override
    {
        const QByteArray key = "release_" + name.toUtf8();
        qApp->setProperty(key.constData(), qApp->property(key.constData()).toInt() + 1);
        delete window;
        window = nullptr;
    }

    QWidget *GetMainWidget(QWidget *) override
    {
        if (!window) {
            window = new QWidget();
            window->setObjectName(QStringLiteral("window_") + name);
        }
        return window;
    }

private:
    QWidget *window = nullptr;
};

#include "TestComponent.moc"
