// What the tests of the article's satellite windows share: the windows opened through the registry for an
// article handed in Tfdm.codigo_articulo_adic, keys typed into their grids, and two other companies on the
// server for the replication.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <map>
#include <memory>

#include "accounting/registro.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "tests/data/dmart_prueba.h"
#include "ui/grilla_edicion.h"

namespace kv::test {

class Satelites : public Articulos {
 protected:
  explicit Satelites(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : Articulos(modo) {}
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    registrar_ventanas_accounting();
    e.dm->principal().es_administrador = true;
  }
  void TearDown() override {
    for (auto& v : ventanas) delete v.data();
  }
  // The satellite of an article, as the editor opens it.
  template <class T>
  T* abrir(const QString& clase, const QString& articulo) {
    fdm->codigo_articulo_adic = articulo;
    auto* w = qobject_cast<T*>(crear_ventana(clase));
    if (w) {
      ventanas << w;
      w->show();
      QApplication::setActiveWindow(w);
      if (qEnvironmentVariableIsSet("KV_CAPTURAS")) {
        QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" + w->objectName() + ".png");
      }
    }
    return w;
  }
  // A window another one opened (outside an MDI area it is a window of its own).
  template <class T>
  T* abierta() {
    for (QWidget* v : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(v); t && t->isVisible()) {
        ventanas << t;
        QApplication::setActiveWindow(t);
        return t;
      }
    return nullptr;
  }
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Types into a cell (over what it holds) and Enter.
  void celda(GrillaEdicion* g, int fila, const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    if (texto.isEmpty()) {
      // A key opens the cell; what it holds is then rubbed out.
      teclas("x");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    } else {
      teclas(texto);
    }
    tecla(Qt::Key_Return);
  }
  int nueva_linea(GrillaEdicion* g) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    return g->model()->rowCount() - 1;
  }
  QString en(GrillaEdicion* g, int fila, const QString& campo) {
    return g->model()->index(fila, g->modelo()->columna(campo)).data().toString().trimmed();
  }
  void negar_acceso() { e.dm->principal().es_administrador = false; }
  // An article with no packaging and no bar code.
  void articulo_solo(const QString& cod) {
    sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) VALUES (?, ?, 'UND', "
        "'02', '001', 10)",
        {cod, "ARTICULO " + cod});
  }

  QList<QPointer<QWidget>> ventanas;
};

// Two other companies on the server that hold the same articles, and a third nobody listens for.
class SatelitesReplica : public Satelites {
 protected:
  SatelitesReplica() : Satelites(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Satelites::SetUp();
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    const QString srv = e.inst.servidor();
    for (auto [cod, nombre] : {std::pair{"002", "COMERCIAL NORTE"}, std::pair{"003", "COMERCIAL SUR"}})
      sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES (?, ?, ?, 'S')",
          {cod, nombre, srv});
    conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    for (const char* c : {"002", "003"}) {
      companias[c] = std::make_unique<Attachment>();
      companias[c]->conectar(srv + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    }
  }
  void TearDown() override {
    Satelites::TearDown();
    companias.clear();
  }
  void cerrada() {
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('004', 'COMERCIAL CERRADA', ?, 'S')",
        {"127.0.0.1/1:" + e.inst.directorio()});
  }
  QVariant en_cia(const char* cia, const QString& texto, const QVariantList& p = {}) {
    return valor_unico(*companias[cia], texto, p);
  }
  void sql_cia(const char* cia, const QString& texto, const QVariantList& p = {}) {
    ejecutar(*companias[cia], texto, p);
  }
  // The same article in every company.
  void articulo_en_todas(const QString& cod) {
    articulo_solo(cod);
    for (const char* c : {"002", "003"})
      sql_cia(c,
              "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) VALUES (?, ?, "
              "'UND', '02', '001', 10)",
              {cod, "ARTICULO " + cod});
  }

  std::map<QString, std::unique_ptr<Attachment>> companias;
};

}  // namespace kv::test
