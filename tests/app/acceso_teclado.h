#pragma once

// The log-in as a user types it: user, password and company by keys, the first collector, F2.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "app/acceso.h"
#include "tests/support/entorno.h"

namespace kv::test {

inline void entrar_como(Tfacceso* a, Entorno& e, const QString& usuario,
                        const std::function<void(Tfacceso*)>& antes_de_entrar = {}) {
  for (auto [campo, texto] :
       {std::pair{a->TUsuario, usuario}, std::pair{a->TClave, e.clave(usuario)}, std::pair{a->TCia, QString("001")}}) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Return);
  }
  // The receipts take the collector chosen here.
  a->LCobr->setFocus();
  QTest::keyClick(a->LCobr, Qt::Key_Down);
  if (antes_de_entrar) antes_de_entrar(a);
  QTest::keyClick(a, Qt::Key_F2);
}

inline void entrar_como_cajero(Tfacceso* a, Entorno& e) { entrar_como(a, e, "CAJERO"); }

}  // namespace kv::test
