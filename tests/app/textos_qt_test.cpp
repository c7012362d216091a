// Qt's own dialogs speak Spanish: the program (and every test program, which starts the same application object)
// loads Qt's Spanish translations at start, whatever the desktop's language.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/dialogos.h"
#include "platform/programa.h"

TEST(TextosQt, LosDialogosDeQtHablanEspanol) {
  QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");
  EXPECT_EQ(botones.button(QDialogButtonBox::Save)->text().remove('&'), "Guardar");

  // The file dialog the program opens (Qt's own widgets, as on a desktop without a native one).
  QFileDialog archivo(nullptr, "Documento");
  archivo.setOption(QFileDialog::DontUseNativeDialog);
  archivo.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList textos;
  for (QLabel* l : archivo.findChildren<QLabel*>()) textos << l->text();
  EXPECT_TRUE(textos.contains("Ver en:")) << textos.join(" | ").toStdString();
  EXPECT_FALSE(textos.contains("Look in:")) << textos.join(" | ").toStdString();
}

// A window's title is its own: the window system is not asked to append the program's name, which crowded the
// meaning out of a small dialog's title bar. Notices still carry the program's name as their caption.
TEST(TextosQt, ElTituloDeUnaVentanaEsElSuyo) {
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
      << "no display name for Qt to append to titles";
  EXPECT_EQ(kv::nombre_programa(), "Ketrova Recibo mostrador 2026");
}
