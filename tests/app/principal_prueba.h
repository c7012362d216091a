#pragma once

// The real main window at the counter's screen size, logged in by keys on the demo installation as shipped: the
// world of the tests that walk the windows as their users do.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "app/acceso.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "data/modulos.h"
#include "tests/app/acceso_teclado.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"

namespace kv::test {

// The day's documents that scripts/make-demo.sh adds to the installation it makes (db/demo/hoy.sql), dated today,
// under the demo's users as it leaves them (db/demo/company_usuarios.sql).
inline void documentos_del_dia(Entorno& e) {
  QString guion;
  for (const char* archivo : {"hoy.sql", "company_usuarios.sql"}) {
    QFile f(QStringLiteral(KV_SOURCE_DIR "/db/demo/") + archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    guion += QString::fromLatin1(f.readAll()) + "\n";  // SET NAMES ISO8859_1
  }
  guion.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
  QStringList sentencias;
  QString actual;
  bool en_texto = false;  // a ';' inside a quoted text ends nothing
  for (QChar c : guion) {
    if (c == '\'') en_texto = !en_texto;
    if (c != ';' || en_texto) {
      actual += c;
      continue;
    }
    const QString t = actual.trimmed();
    actual.clear();
    if (!t.isEmpty() && !t.startsWith("SET NAMES", Qt::CaseInsensitive) && t.compare("COMMIT", Qt::CaseInsensitive))
      sentencias << t;
  }
  e.como_dueno(sentencias);
}

class PrincipalPrueba {
 public:
  // `del_dia`: the installation as make-demo.sh leaves it, with the day's documents.
  // `antes_de_entrar` sees the log-in window filled for the user, before F2.
  explicit PrincipalPrueba(const QString& usuario = "CAJERO", bool del_dia = false,
                           std::function<void(Tfacceso*)> antes_de_entrar = {}) {
    e = std::make_unique<Entorno>();
    if (del_dia) documentos_del_dia(*e);
    principal = std::make_unique<Tfprincipal>();
    principal->terminar = [] {};
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_areas();
    e->dialogos.al_ejecutar([this, usuario, antes_de_entrar](QDialog* d) {
      auto* a = qobject_cast<Tfacceso*>(d);
      if (!a) return int(QDialog::Rejected);
      QApplication::setActiveWindow(a);
      entrar_como(a, *e, usuario, antes_de_entrar);
      return a->result();
    });
    principal->resize(kPantalla);
    principal->FormActivate();
    principal->show();
    QApplication::setActiveWindow(principal.get());
    procesar();
  }
  ~PrincipalPrueba() {
    principal->mdi->closeAllSubWindows();
    procesar();
  }

  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  template <class T = QWidget>
  T* activa() const {
    QMdiSubWindow* s = principal->mdi->activeSubWindow();
    return s ? qobject_cast<T*>(s->widget()) : nullptr;
  }
  // The counter receipt the log-in opened.
  QWidget* recibo() const {
    const auto hijas = principal->mdi->subWindowList();
    return hijas.isEmpty() ? nullptr : hijas.front()->widget();
  }
  // A key as the user presses it on the control that has the focus of the active window.
  void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "ningún control tiene el foco";
    // In the main window the keys are the active child's: a key left elsewhere is one the user would lose.
    if (QWidget* a = activa(); a && w->window() == principal.get()) {
      ASSERT_TRUE(w == a || a->isAncestorOf(w))
          << w->objectName().toStdString() << " tiene el foco, no " << a->objectName().toStdString();
    }
    QTest::keyClick(w, k, m);
    procesar();
  }
  void teclear(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, k, m);
    procesar();
  }
  QString mensajes() const { return e->dialogos.textos().join(" | "); }

  std::unique_ptr<Entorno> e;
  std::unique_ptr<Tfprincipal> principal;
};

}  // namespace kv::test
