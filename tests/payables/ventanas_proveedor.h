// What the supplier windows' tests share: the demo company with the accounting and payables windows registered, an
// MDI area the windows open in as children of the main window, the session in "C. X PAGAR" as a user without
// administrator rights, rights granted one by one, and fields typed by keys.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "accounting/registro.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/registro.h"
#include "tests/support/entorno.h"

namespace kv::test {

inline void procesar_ventanas_proveedor() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class VentanasProveedor : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    crear_modulos_datos(e.dm.get());
    registrar_ventanas_accounting();
    registrar_ventanas_payables();
    fdm->modulo = "C. X PAGAR";
    e.dm->principal().es_administrador = false;
    acceso("C. X PAGAR", 0, true);
    area.resize(1200, 760);
    area.show();
    QApplication::setActiveWindow(&area);
    set_contenedor_hijas([this](QWidget* v) {
      QMdiSubWindow* s = area.addSubWindow(v);
      s->setAttribute(Qt::WA_DeleteOnClose);
      v->show();
    });
  }
  void TearDown() override {
    set_contenedor_hijas(nullptr);
    cerrar_hijas();
  }
  void cerrar_hijas() {
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar_ventanas_proveedor();
  }
  void acceso(const QString& modulo, int opcion, bool si) {
    ejecutar(fdm->Ketrova,
             "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
             "('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
             {modulo, opcion, si ? "S" : "N"});
  }
  // Replaces the field's text by keys and ends it with Enter.
  void teclear(QLineEdit* c, const QString& texto) {
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, texto);
    QTest::keyClick(c, Qt::Key_Return);
    procesar_ventanas_proveedor();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  Entorno e;
  QMdiArea area;
};

}  // namespace kv::test
