/*
 * Scans the .ui forms below app and core for texts in which Qt would swallow an ampersand. Each
 * form is read as a stream of XML elements, while a stack of widget classes and the current
 * property name tell where a string belongs. Only strings that are the text or title of a class
 * with shortcut markers are judged. The helper that judges them is itself tried on three samples
 * first.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Widgets whose "text" or "title" Qt reads for a shortcut marker: a lone "&" there vanishes
// and underlines the next letter, so a text that means an ampersand writes "&&".
const QStringList kMnemonicClasses = {QStringLiteral("QGroupBox"), QStringLiteral("QPushButton"),
                                      QStringLiteral("QCheckBox"), QStringLiteral("QRadioButton"),
                                      QStringLiteral("QToolButton"), QStringLiteral("QTabWidget")};

// "&" followed by a blank or the end is never a shortcut: it is an ampersand Qt would swallow.
bool SwallowsAnAmpersand(const QString &text)
{
    QString rest = text;
    // Escaped pairs are removed first, so an ampersand still present is unescaped. "BIN Import &&
    // Export" loses its pair and passes, while "&Open" keeps its marker but has a letter after it.
    rest.replace(QStringLiteral("&&"), QString());
    static const QRegularExpression lone(QStringLiteral("&(\\s|$)"));
    return lone.match(rest).hasMatch();
}

TEST(FormTexts, LoneAmpersandsAreEscaped)
{
    EXPECT_TRUE(SwallowsAnAmpersand(QStringLiteral("BIN Import & Export")));
    EXPECT_FALSE(SwallowsAnAmpersand(QStringLiteral("BIN Import && Export")));
    EXPECT_FALSE(SwallowsAnAmpersand(QStringLiteral("&Open")));

    int forms = 0;
    for (const char *area : {"app", "core"}) {
        QDirIterator it(QStringLiteral(TB_SOURCE_ROOT "/") + QLatin1String(area), {QStringLiteral("*.ui")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++forms;
            QXmlStreamReader xml(&file);
            // Widgets nest, so this is a stack: its last entry is the class of the innermost open
            // widget, the one a property belongs to.
            QStringList classes; // of the open widget elements
            QString property;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("widget"))
                        classes.append(xml.attributes().value(QLatin1String("class")).toString());
                    else if (xml.name() == QLatin1String("property"))
                        property = xml.attributes().value(QLatin1String("name")).toString();
                    else if (xml.name() == QLatin1String("string") && !classes.isEmpty()
                             && kMnemonicClasses.contains(classes.last())
                             && (property == QLatin1String("text") || property == QLatin1String("title"))) {
                        // readElementText also consumes the closing tag and decodes entities, so
                        // "&amp;" in the form arrives here as "&".
                        const QString text = xml.readElementText();
                        EXPECT_FALSE(SwallowsAnAmpersand(text))
                            << path.toStdString() << ": " << text.toStdString();
                    }
                } else if (xml.isEndElement()) {
                    // The reader reports mismatched tags as an error, so each end seen here has
                    // had its start and the stack is not empty.
                    if (xml.name() == QLatin1String("widget"))
                        classes.removeLast();
                    else if (xml.name() == QLatin1String("property"))
                        property.clear();
                }
            }
            // atEnd() is also true after a parse error. Without this check a malformed form would
            // pass on the part before the error.
            EXPECT_FALSE(xml.hasError()) << path.toStdString();
        }
    }
    // Guards against a wrong source root: with no forms found, the loops above would check nothing
    // and still pass.
    EXPECT_GT(forms, 5);
}

} // namespace
