// The voucher editor driven by keys on the demo's vouchers: lock dates and modes, the balance messages, the line
// rules typed into the grids (rounding, F5, checks, ditto marks and defaults), hand-backs by grid focus, a template,
// the NIIF replication, the deletion protocol and the categories window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/activos.h"
#include "accounting/conceptos.h"
#include "accounting/edtmovimien.h"
#include "accounting/lineas_comprobante.h"
#include "accounting/menu_lineas.h"
#include "accounting/registro.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;

namespace {

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_customers();
    for (int opcion : {30, 32}) acceso(opcion, true);
    // A withholding account (base minimum 500 at 3.5 %; 5 % in NIIF) and one without NIIF equivalence.
    sql("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_RETENCION, CUEN_BASEMIN, CUEN_PORC, CUEN_EQNIIF) "
        "VALUES ('236599', 'RETENCION DE PRUEBA', 'S', 'S', 500, 3.5, '236599')");
    sql("INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_RETENCION, CUEN_BASEMIN, CUEN_PORC) "
        "VALUES ('236599', 'RETENCION DE PRUEBA', 'S', 'S', 500, 5)");
    sql("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('11050599', 'CAJA SIN EQUIVALENCIA')");
    consec =
        uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND ENCO_NUMERO = '000001'").toInt();
  }
  void TearDown() override { delete w.data(); }

  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  int contar(const QString& texto, const QVariantList& p = {}) { return uno(texto, p).toInt(); }
  void acceso(int opcion, bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion, si ? "S" : "N"});
  }
  void conf(const char* categoria, const char* propiedad, const QString& valor) {
    e.configurar("CONTABILIDAD", categoria, propiedad, valor);
  }

  Tfedtmovimien* abrir(int id = 0) {
    delete w.data();
    fdmcnt->id_comprobante = QString::number(id ? id : consec);
    w = qobject_cast<Tfedtmovimien*>(kv::crear_ventana("Tfedtmovimien"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  kv::GrillaEdicion* grilla() { return w->pagina_niif() ? w->DBGridEh2 : w->DBGridEh1; }
  kv::ClientDataSet* lineas() { return grilla()->dataset(); }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // A key of the window's table, wherever the focus is.
  void tecla_ventana(Qt::Key k) {
    QApplication::setActiveWindow(w);
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && w->isAncestorOf(foco) ? foco : w.data(), k);
  }
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  // Types into a cell of the current line of the grid in view, ending with Enter.
  void celda(const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(w);
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    const int fila = std::max(lineas()->posicion(), 0);
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    g->QAbstractItemView::edit(g->currentIndex());
    // A plain cell or a list one may type into (the category).
    QWidget* foco = QApplication::focusWidget();
    auto* lista = qobject_cast<QComboBox*>(foco);
    if (!lista && foco) lista = qobject_cast<QComboBox*>(foco->parentWidget());
    QLineEdit* editor = lista ? lista->lineEdit() : qobject_cast<QLineEdit*>(foco);
    ASSERT_TRUE(editor) << campo.toStdString();
    editor->selectAll();
    QWidget* destino = lista ? static_cast<QWidget*>(lista) : editor;
    QTest::keyClicks(destino, texto);
    QTest::keyClick(destino, Qt::Key_Return);
  }
  // The print window that storing opens: F2 in it, as the user would.
  void imprimir_al_abrir() {
    e.dialogos.al_ejecutar([](QDialog* d) {
      QTest::keyClick(d, Qt::Key_F2);
      return int(QDialog::Rejected);
    });
  }
  // A new line at the end of the grid in view.
  void nueva_linea() {
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    if (lineas()->vacio()) {
      g->insertar_linea();
      return;
    }
    g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, 0));
    // A line being typed is posted first, as Enter on its last column does.
    if (lineas()->editando()) {
      ASSERT_TRUE(g->grabar_linea());
    }
    tecla(Qt::Key_Down);
  }
  QString valor(const QString& campo) { return kv::texto_valor(lineas()->valor(campo)).trimmed(); }

  Entorno e;
  QPointer<Tfedtmovimien> w;
  int consec = 0;
};

TEST_F(Editor, AbreElComprobanteConSusDosLibros) {
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(fdmcnt->id_comprobante.isEmpty());
  EXPECT_EQ(w->Edit1->text(), "Id:" + QString::number(consec));
  EXPECT_EQ(w->EAno->text(), "2026");
  EXPECT_EQ(w->EMes->text(), "Diciembre");
  EXPECT_EQ(w->EDia->text(), "01");
  EXPECT_EQ(w->DBEdit4->text(), "ENERGIA DICIEMBRE SEDE PRINCIPAL");
  EXPECT_EQ(w->CDetalle->registros(), 2);
  EXPECT_EQ(w->Cdetniif->registros(), 2);
  EXPECT_EQ(w->SBGrabar->text(), "F2:Grabar");
  EXPECT_EQ(w->local->contador, 2);
  EXPECT_TRUE(w->LabAudit->text().startsWith("ID:" + QString::number(consec) + " Modificado: "));
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();

  // Not found: told, and no window.
  EXPECT_FALSE(abrir(987654));
  EXPECT_EQ(e.dialogos.textos(), QStringList("No se encontró el comprobante solicitado."));
}

TEST_F(Editor, FechasDeBloqueoYModos) {
  struct Caso {
    const char* caso;
    const char* fecha;
    bool admin;
    int tiporef;
    bool local, niif;
    const char* boton;
  } casos[] = {
      {"en la fecha de bloqueo", "20261115", false, 0, true, true, "F2:Grabar"},
      {"el dia anterior", "20261114", false, 0, false, true, "F2:Grabar"},
      {"la del administrador manda con la opcion 33", "20261114", true, 0, true, true, "F2:Grabar"},
      {"la del administrador bloquea ambos libros", "20261105", true, 0, false, false, "F2:Imprime"},
      {"sin la opcion 33 el NIIF sigue abierto", "20261105", false, 0, false, true, "F2:Grabar"},
      {"ambos libros bloqueados", "20261001", false, 0, false, false, "F2:Imprime"},
      // F2 prints and stores nothing: neither book takes lines.
      {"de otro modulo", "20261201", false, 31, false, false, "F2:Imprime"},
  };
  conf("GENERAL", "FECHA DE BLOQUEO", "20261115");
  conf("GENERAL", "FECHA DE BLOQUEO NIIF", "20261101");
  conf("GENERAL", "FECHA BLOQUEO ADMINISTRADOR", "20261110");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    acceso(33, c.admin);
    sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_FECHA = ?, ENCO_TIPOREF = ? WHERE ENCO_CONSEC = ?",
        {QString(c.fecha), c.tiporef, consec});
    ASSERT_TRUE(abrir());
    EXPECT_EQ(w->DBGridEh1->modelo()->editable, c.local);
    EXPECT_EQ(w->DBGridEh2->modelo()->editable, c.niif);
    EXPECT_EQ(w->SBGrabar->text(), c.boton);
  }
}

TEST_F(Editor, EnModoImpresionNadaSeGuarda) {
  conf("GENERAL", "FECHA DE BLOQUEO", "20261115");
  conf("GENERAL", "FECHA DE BLOQUEO NIIF", "20261115");
  sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_FECHA = '20261001' WHERE ENCO_CONSEC = ?", {consec});
  const int auditoria = contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 1");
  ASSERT_TRUE(abrir());
  ASSERT_TRUE(w->modo_impresion());
  w->PageControl1->setCurrentIndex(1);
  w->PageControl1->setCurrentIndex(0);
  // Without a layout for type CC the print says so, and the window has stored nothing before it.
  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 1 AND PREF_PRE = 'CC'");
  imprimir_al_abrir();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 1"), auditoria);
  EXPECT_TRUE(e.dialogos.vio("No se encontró el formato de impresión para el comprobante CC"))
      << e.dialogos.textos().join(" | ").toStdString();
  QApplication::processEvents();
  EXPECT_FALSE(w) << "F2 in print mode closes the editor after the print";
}

TEST_F(Editor, MensajesDeDescuadrePorLibro) {
  struct Caso {
    const char *local_debito, *niif_debito;
    QStringList mensajes;
  } casos[] = {
      {"100", "50", {"No puede grabar un comprobante descuadrado"}},
      {"100", "60", {"No puede grabar un comprobante descuadrado", "No puede grabar un comprobante NIIF descuadrado"}},
  };
  for (const auto& c : casos) {
    // Local 100/90 and NIIF 50/50 or 60/50 on new lines of both books.
    sql("DELETE FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec});
    sql("DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {consec});
    for (auto [tabla, deb] :
         {std::pair{"COMPROBANTE_DETALLE", c.local_debito}, std::pair{"COMPROBANTE_DETALLE_NIIF", c.niif_debito}}) {
      sql(QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) VALUES (?, 1, "
                  "'11050501', ?, 0)")
              .arg(tabla),
          {consec, QString(deb)});
      sql(QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) VALUES (?, 2, "
                  "'11050503', 0, ?)")
              .arg(tabla),
          {consec, QString(tabla) == "COMPROBANTE_DETALLE" ? "90" : "50"});
    }
    ASSERT_TRUE(abrir());
    e.dialogos.limpiar_registro();
    tecla_ventana(Qt::Key_F2);
    EXPECT_EQ(e.dialogos.textos(), c.mensajes);
    EXPECT_TRUE(w) << "the window stays";
  }
}

TEST_F(Editor, BasePorcentajeYRedondeoTecleados) {
  struct Caso {
    int n;
    const char *base, *porc;
    const char *porc_final, *debito, *credito;
  } casos[] = {
      {1, "250", "10", "10", "20", "0"}, {1, "350", "10", "10", "40", "0"}, {0, "50", "5", "5", "2", "0"},
      {0, "-50", "5", "5", "0", "2"},    {0, "400", "", "", "0", "0"},  // below the base minimum
      {0, "500", "", "3.5", "18", "0"},                                 // the account's 3.5 %, 17.5 -> 18
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.base) + " n=" + std::to_string(c.n));
    conf("GENERAL", "REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES", QString::number(c.n));
    ASSERT_TRUE(abrir());
    nueva_linea();
    celda("CUEN_COD", "236599");
    celda("TERC_NIT", "800123456");
    celda("CODE_BASE", c.base);
    if (*c.porc) celda("CODE_PORC", c.porc);
    EXPECT_EQ(lineas()->decimal("CODE_PORC"), *c.porc_final ? d(c.porc_final) : Decimal());
    EXPECT_EQ(lineas()->decimal("CODE_DEBITO"), d(c.debito));
    EXPECT_EQ(lineas()->decimal("CODE_CREDITO"), d(c.credito));
  }
  // A credit typed on a line with a debit clears the debit.
  celda("CODE_CREDITO", "7");
  EXPECT_EQ(lineas()->decimal("CODE_DEBITO"), Decimal());
}

TEST_F(Editor, F5SugiereLaDiferenciaDelLibro) {
  sql("UPDATE COMPROBANTE_DETALLE SET CODE_DEBITO = 300 WHERE ENCO_CONSEC = ? AND CODE_ITEM = 1", {consec});
  sql("UPDATE COMPROBANTE_DETALLE SET CODE_CREDITO = 100 WHERE ENCO_CONSEC = ? AND CODE_ITEM = 2", {consec});
  ASSERT_TRUE(abrir());
  nueva_linea();
  celda("CUEN_COD", "11050501");
  tecla_ventana(Qt::Key_F5);
  EXPECT_EQ(lineas()->decimal("CODE_CREDITO"), d("200"));
  EXPECT_EQ(lineas()->decimal("CODE_DEBITO"), Decimal());
  EXPECT_EQ(w->local->EDifdebito->text(), "");
  // On a line that has an amount it does nothing.
  tecla_ventana(Qt::Key_F5);
  EXPECT_EQ(lineas()->decimal("CODE_CREDITO"), d("200"));
}

TEST_F(Editor, ChequeosDeLaLineaAlGrabarla) {
  struct Caso {
    const char* cuenta;
    const char *nit, *base, *porc, *proyecto;
    const char* mensaje;
  } casos[] = {
      {"236599", "", "1000", "3.5", "", "Debe indicar un NIT para el movimiento."},
      {"236599", "800123456", "0", "", "", "Debe indicar una base para el movimiento."},
      {"236599", "800123456", "100", "", "", "Debe indicar un porcentaje para el movimiento."},
      {"513530", "800123456", "", "", "", "Debe indicar un Proyecto-Centro para el movimiento."},
  };
  ASSERT_TRUE(abrir());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensaje);
    w->local->nit_defecto.clear();
    nueva_linea();
    celda("CUEN_COD", c.cuenta);
    if (*c.nit) celda("TERC_NIT", c.nit);
    if (*c.base) celda("CODE_BASE", c.base);
    if (*c.porc) celda("CODE_PORC", c.porc);
    celda("CODE_DEBITO", "10");
    e.dialogos.limpiar_registro();
    EXPECT_FALSE(w->local->grabar_pendiente());
    EXPECT_EQ(e.dialogos.textos(), QStringList(c.mensaje));
    EXPECT_TRUE(lineas()->editando()) << "the line stays to be mended";
    lineas()->cancelar();
  }
}

TEST_F(Editor, ComillasYValoresPorDefecto) {
  ASSERT_TRUE(abrir());
  // Concept and reference of a new line: the header's when left empty.
  nueva_linea();
  celda("CUEN_COD", "11100502");  // asks for a third party: the header's
  celda("TERC_NIT", "");
  EXPECT_EQ(valor("TERC_NIT"), "900555777");
  celda("CODE_CONCEPTO", "");
  EXPECT_EQ(valor("CODE_CONCEPTO"), "ENERGIA DICIEMBRE SEDE PRINCIPAL");
  celda("CONC_COD", "");
  celda("CODE_REFER", "");
  EXPECT_EQ(valor("CODE_REFER"), "FE-8812");
  celda("CODE_CONCEPTO", "PAGO ENERGIA");
  celda("CODE_REFER", "R7");
  celda("CODE_DEBITO", "5");
  ASSERT_TRUE(w->local->grabar_pendiente());
  // The ditto mark repeats the last line's concept and reference.
  nueva_linea();
  celda("CUEN_COD", "11050501");
  celda("CODE_CONCEPTO", "\"");
  celda("CODE_REFER", "\"");
  celda("CODE_DEBITO", "1");
  EXPECT_EQ(valor("CODE_CONCEPTO"), "PAGO ENERGIA");
  EXPECT_EQ(valor("CODE_REFER"), "R7");
  EXPECT_EQ(lineas()->valor("CODE_ITEM").toInt(), 4) << "after the stored lines 1 and 2 and the new 3";
  ASSERT_TRUE(w->local->grabar_pendiente());
  // The local book balanced, so that the NIIF page opens.
  nueva_linea();
  celda("CUEN_COD", "11050501");
  celda("CODE_CREDITO", "6");
  ASSERT_TRUE(w->local->grabar_pendiente());
  // A NIIF line takes its ditto from the NIIF lines.
  w->PageControl1->setCurrentIndex(1);
  ASSERT_EQ(w->PageControl1->currentIndex(), 1) << e.dialogos.textos().join(" | ").toStdString();
  nueva_linea();
  celda("CUEN_COD", "11050501");
  celda("CODE_CONCEPTO", "\"");
  celda("CODE_DEBITO", "1");
  EXPECT_EQ(valor("CODE_CONCEPTO"), "");
}

TEST_F(Editor, ElTerceroElegidoVaDondeEstaElFoco) {
  ASSERT_TRUE(abrir());
  // From the header.
  w->DBEdit4->setFocus();
  fdmter->nit_elegido = "800123456";
  w->tomar_elecciones();
  EXPECT_EQ(w->DBEdit6->text(), "800123456");
  EXPECT_EQ(w->DBEdit7->text(), "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(0, "TERC_NIT")), "900555777");
  // From a grid: into its current line.
  w->DBGridEh1->setFocus();
  w->CDetalle->primero();
  ASSERT_TRUE(w->grilla_con_foco());
  fdmter->nit_elegido = "800123456";
  w->tomar_elecciones();
  EXPECT_EQ(valor("TERC_NIT"), "800123456");
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
  // An account chosen in the chart goes into the current line of the page shown, whatever has the focus.
  w->PageControl1->setCurrentIndex(1);
  w->DBEdit4->setFocus();
  fdmcnt->cuenta_elegida = "11050503";
  w->tomar_elecciones();
  EXPECT_EQ(kv::texto_valor(w->Cdetniif->valor("CUEN_COD")).trimmed(), "11050503");
}

// The template replaces the local lines only, numbered from 1; the header and the NIIF lines stay as they were.
TEST_F(Editor, UnaPlantillaReemplazaSoloLasLineasLocales) {
  auto lineas_de = [&](const char* tabla) {
    return kv::texto_valor(uno(QString("SELECT LIST(CUEN_COD || ':' || CODE_ITEM || ':' || CAST(CODE_DEBITO AS "
                                       "INTEGER)) FROM (SELECT * FROM %1 WHERE ENCO_CONSEC = ? ORDER BY CODE_ITEM)")
                                   .arg(tabla),
                               {consec}));
  };
  const QString niif_antes = lineas_de("COMPROBANTE_DETALLE_NIIF");
  ASSERT_EQ(niif_antes, "513530:1:350000,11100501:2:0");
  ASSERT_TRUE(abrir());
  // Chosen while the NIIF page is shown: still the local lines only.
  w->PageControl1->setCurrentIndex(1);
  fdmcnt->plantilla_elegida = "1";
  e.dialogos.responder(true);  // lose the typed lines
  w->FormActivate();
  EXPECT_EQ(e.dialogos.textos(),
            QStringList("Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?"));
  ASSERT_EQ(w->CDetalle->registros(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w->CDetalle->valor(i, "CODE_ITEM").toInt(), i + 1);
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(0, "CODE_CONCEPTO")), "ENERGIA DICIEMBRE SEDE PRINCIPAL")
      << "the header's concept over the template's";
  EXPECT_EQ(w->Cdetniif->registros(), 2) << "the voucher's own NIIF lines";
  EXPECT_EQ(w->DBEdit3->text(), "FE-8812") << "the header's reference, not the template's";
  EXPECT_EQ(w->DBEdit4->text(), "ENERGIA DICIEMBRE SEDE PRINCIPAL");
  EXPECT_TRUE(fdmcnt->plantilla_elegida.isEmpty());
  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 1 AND PREF_PRE = 'CC'");  // the store is checked, not the print
  imprimir_al_abrir();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(lineas_de("COMPROBANTE_DETALLE"), "513525:1:120000,513530:2:230000,11100501:3:0");
  EXPECT_EQ(lineas_de("COMPROBANTE_DETALLE_NIIF"), niif_antes);
  EXPECT_EQ(kv::texto_valor(uno("SELECT ENCO_REFER FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {consec})),
            "FE-8812");

  // A voucher without local lines takes the template without asking, and keeps its NIIF lines all the same.
  sql("DELETE FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec});
  ASSERT_TRUE(abrir());
  e.dialogos.limpiar_registro();
  fdmcnt->plantilla_elegida = "1";
  w->FormActivate();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(w->CDetalle->registros(), 3);
  EXPECT_EQ(w->Cdetniif->registros(), 2);
}

// A voucher another module made opens in print mode: no line can be typed into either book, so F2 (print) loses
// nothing.
TEST_F(Editor, EnModoImpresionNingunLibroTomaLineas) {
  sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_TIPOREF = 31 WHERE ENCO_CONSEC = ?", {consec});
  ASSERT_TRUE(abrir());
  ASSERT_TRUE(w->modo_impresion());
  for (int pagina : {0, 1}) {
    SCOPED_TRACE(pagina);
    w->PageControl1->setCurrentIndex(pagina);
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, g->modelo()->columna("CODE_DEBITO")));
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Insert);
    EXPECT_EQ(lineas()->registros(), 2) << "no new line";
    EXPECT_FALSE(lineas()->editando());
    g->QAbstractItemView::edit(g->currentIndex());
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no cell opens";
    EXPECT_FALSE(g->navegador()->isEnabled());
  }
}

TEST_F(Editor, ReplicarANiif) {
  ASSERT_TRUE(abrir());
  auto replicar = [&] {
    auto* a = w->DBGridEh1->findChild<QAction*>("ReplicaraNIIF1");
    ASSERT_TRUE(a);
    a->trigger();
  };
  // A local line without equivalence: told with the others, nothing changes.
  w->PageControl1->setCurrentIndex(0);
  nueva_linea();
  celda("CUEN_COD", "11050599");
  celda("CODE_DEBITO", "10");
  ASSERT_TRUE(w->local->grabar_pendiente());
  nueva_linea();
  celda("CUEN_COD", "11050501");
  celda("CODE_CREDITO", "10");
  ASSERT_TRUE(w->local->grabar_pendiente());
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  replicar();
  ASSERT_EQ(e.dialogos.textos().size(), 2);
  EXPECT_TRUE(e.dialogos.textos()[1].contains("11050599: sin equivalencia NIIF"));
  EXPECT_EQ(w->Cdetniif->registros(), 2);
  EXPECT_EQ(w->Cdetniif->cambios_pendientes(), 0);

  // With every equivalence: the NIIF lines become the local ones, amounts kept, and F2 stores them.
  w->CDetalle->ultimo();
  w->CDetalle->borrar();
  w->CDetalle->ultimo();
  w->CDetalle->borrar();
  e.dialogos.responder(true);
  replicar();
  ASSERT_EQ(w->Cdetniif->registros(), 2);
  EXPECT_EQ(kv::texto_valor(w->Cdetniif->valor(0, "CUEN_COD")), "513530");
  EXPECT_EQ(kv::decimal_de(w->Cdetniif->valor(1, "CODE_CREDITO")), d("350000"));
  EXPECT_EQ(kv::texto_valor(w->Cdetniif->valor(0, "CENT_COD")), "01");

  // The flag off: only the message.
  sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_REPNIIF = 'N' WHERE ENCO_CONSEC = ?", {consec});
  ASSERT_TRUE(abrir());
  e.dialogos.limpiar_registro();
  replicar();
  EXPECT_EQ(e.dialogos.textos(),
            QStringList("El comprobante debe tener el check de replicar a NIIF antes de usar esta opción."));
}

TEST_F(Editor, BorradoDesdeElEditor) {
  // A voucher a cash receipt made is refused.
  sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_TIPOREF = 61, ENCO_IDREF = 1 WHERE ENCO_CONSEC = ?", {consec});
  ASSERT_TRUE(abrir());
  QTest::mouseClick(w->SBBorrar, Qt::LeftButton);
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("Debe utilizar la opcion "));
  EXPECT_TRUE(e.dialogos.textos()[0].endsWith(" para borrar el comprobante"));
  EXPECT_TRUE(w);
  // One typed by hand, in a locked period, goes with option 32; the editor closes.
  sql("UPDATE COMPROBANTE_ENCABEZADO SET ENCO_TIPOREF = 0, ENCO_IDREF = 0, ENCO_FECHA = '20190101' "
      "WHERE ENCO_CONSEC = ?",
      {consec});
  ASSERT_TRUE(abrir());
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  QTest::mouseClick(w->SBBorrar, Qt::LeftButton);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Desea borrar definitivamente el comprobante CC CC 000001?"));
  QApplication::processEvents();
  EXPECT_FALSE(w);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {consec}), 0);
}

TEST_F(Editor, CambioDePaginaGuardaElLibroQueSeDeja) {
  ASSERT_TRUE(abrir());
  nueva_linea();
  celda("CUEN_COD", "11050501");
  celda("CODE_DEBITO", "5");
  nueva_linea();
  celda("CUEN_COD", "11050503");
  celda("CODE_CREDITO", "5");
  ASSERT_EQ(w->CDetalle->registros(), 4);
  w->PageControl1->setCurrentIndex(1);
  ASSERT_TRUE(w->pagina_niif());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec}), 4)
      << w->CDetalle->cambios_pendientes() << " " << w->CDetalle->editando();
  EXPECT_EQ(fdmcnt->dia_contable, 1) << e.dialogos.textos().join("|").toStdString();
  // Without option 30 a change of page stores nothing.
  acceso(30, false);
  ASSERT_TRUE(abrir());
  EXPECT_FALSE(w->SBGrabar->isEnabled());
  w->PageControl1->setCurrentIndex(0);
  nueva_linea();
  celda("CUEN_COD", "11050501");
  celda("CODE_DEBITO", "0");
  ASSERT_EQ(w->CDetalle->registros(), 5);
  w->PageControl1->setCurrentIndex(1);
  ASSERT_TRUE(w->pagina_niif());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec}), 4)
      << w->CDetalle->cambios_pendientes() << " " << w->CDetalle->editando();
}

TEST_F(Editor, LaCajaDelDocumentoEscribeElVencimientoDeLaLinea) {
  ASSERT_TRUE(abrir());
  nueva_linea();
  celda("CUEN_COD", "130505");  // a receivables account: the document box opens on leaving it
  EXPECT_TRUE(w->GDocumento->isVisible());
  EXPECT_EQ(valor("DOCO_VENCE"), QDate::currentDate().toString("yyyyMMdd"));
  w->DTVence->setDate(QDate(2027, 1, 31));
  EXPECT_EQ(valor("DOCO_VENCE"), "20270131");
  w->ENumnue->setFocus();
  QTest::keyClicks(w->ENumnue, "FV77");
  QTest::keyClick(w->ENumnue, Qt::Key_Return);
  EXPECT_EQ(valor("CNDE_DOCNUMERO"), "FV77");
  // The types are offered by their long names, receivables and payables only; the code goes to the line.
  EXPECT_NE(w->ETiponue->findText("FACTURA DE VENTA"), -1);
  EXPECT_NE(w->ETipoapl->findText("FACTURA DE COMPRA"), -1);
  EXPECT_EQ(w->ETiponue->findText("COMPROBANTE CONTABLE"), -1);
  w->ETiponue->setFocus();
  w->ETiponue->setCurrentIndex(w->ETiponue->findText("FACTURA DE VENTA") - 1);
  QTest::keyClick(w->ETiponue, Qt::Key_Down);
  EXPECT_EQ(w->ETiponue->currentText(), "FACTURA DE VENTA");
  EXPECT_EQ(valor("CODE_TIPONUE"), "31");
  // Leaving the account of another type hides it.
  celda("CUEN_COD", "11050501");
  EXPECT_FALSE(w->GDocumento->isVisible());
}

// A line on a fixed-asset account: the asset box opens, and its button opens the asset list as a companion whose
// "Selecciona" hands the asset to the line.
TEST_F(Editor, LaCajaDelActivoEligeEnLaListaDeActivos) {
  ASSERT_TRUE(abrir());
  nueva_linea();
  celda("CUEN_COD", "152805");
  ASSERT_TRUE(w->GArticulo->isVisible());
  EXPECT_EQ(w->GArticulo->title(), "Activo fijo");
  w->SBArticulo->click();
  QPointer<Tfactivos> lista;
  for (QWidget* v : QApplication::topLevelWidgets())
    if (auto* a = qobject_cast<Tfactivos*>(v); a && a->isVisible()) lista = a;
  ASSERT_TRUE(lista);
  EXPECT_FALSE(lista->SbNuevo->isHidden()) << "a companion keeps its doors";
  ASSERT_TRUE(lista->QActivos->localizar("ACFJ_COD", "MUEB-001"));
  lista->DBGrid1->setFocus();
  lista->DBGrid1->setCurrentIndex(lista->DBGrid1->model()->index(lista->QActivos->posicion(), 0));
  QTest::keyClick(lista->DBGrid1, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(lista.isNull() || !lista->isVisible());
  EXPECT_EQ(w->EArticulo->text(), "MUEB-001");
  EXPECT_EQ(w->EDescarticulo->text(), "VITRINA REFRIGERADA");
  EXPECT_EQ(valor("ARTI_COD"), "MUEB-001");
  EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
}

TEST_F(Editor, ConceptosGuardaYEligeCategorias) {
  auto* c = qobject_cast<Tfconceptos*>(kv::crear_ventana("Tfconceptos"));
  ASSERT_TRUE(c);
  QPointer<Tfconceptos> v(c);
  c->show();
  // A new row without code is dropped without a word; a repeated code refused keeps the window and its rows.
  c->TConceptoconta->agregar();
  EXPECT_THROW(c->TConceptoconta->grabar(), kv::Abortar);
  EXPECT_EQ(c->TConceptoconta->registros(), 3);
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
  c->TConceptoconta->agregar();
  c->TConceptoconta->set_valor("CONC_COD", "ADM");
  c->TConceptoconta->grabar();
  c->SBGrabarClick();
  EXPECT_TRUE(v) << "a refused store keeps the window";
  EXPECT_FALSE(e.dialogos.textos().isEmpty());
  EXPECT_EQ(c->TConceptoconta->registros(), 4);
  c->TConceptoconta->ultimo();
  c->TConceptoconta->editar();
  c->TConceptoconta->set_valor("CONC_COD", "OTR");
  c->TConceptoconta->set_valor("CONC_NOMBRE", "OTROS");
  c->SBGrabarClick();
  QApplication::processEvents();
  EXPECT_FALSE(v);
  EXPECT_EQ(kv::texto_valor(uno("SELECT CONC_NOMBRE FROM CONCEPTO_CONTABLE WHERE CONC_COD = 'OTR'")), "OTROS");

  // Picked with Enter: back in the editor's current line on activation.
  ASSERT_TRUE(abrir());
  auto* s = qobject_cast<Tfconceptos*>(kv::crear_ventana("Tfconceptos"));
  ASSERT_TRUE(s);
  s->show();
  s->TConceptoconta->localizar("CONC_COD", "VEN");
  s->DBGrid1->setFocus();
  QTest::keyClick(s->DBGrid1, Qt::Key_Return);
  EXPECT_EQ(fdmcnt->concepto_elegido, "VEN");
  w->CDetalle->primero();
  w->FormActivate();
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor("CONC_COD")), "VEN");
  // A category that does not exist is told and emptied.
  e.dialogos.limpiar_registro();
  celda("CONC_COD", "ZZZ");
  EXPECT_EQ(e.dialogos.textos(), QStringList("El concepto indicado no existe."));
  EXPECT_EQ(valor("CONC_COD"), "");
}

// The category cell offers the codes of the categories and still takes a typed one.
TEST_F(Editor, LaCategoriaSeEligeDeLaLista) {
  ASSERT_TRUE(abrir());
  w->CDetalle->primero();
  kv::GrillaEdicion* g = grilla();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, g->modelo()->columna("CONC_COD")));
  g->QAbstractItemView::edit(g->currentIndex());
  QWidget* foco = QApplication::focusWidget();
  auto* lista =
      qobject_cast<QComboBox*>(foco ? (qobject_cast<QComboBox*>(foco) ? foco : foco->parentWidget()) : nullptr);
  ASSERT_TRUE(lista);
  QStringList codigos;
  for (int i = 0; i < lista->count(); ++i) codigos << lista->itemText(i);
  EXPECT_EQ(codigos, QStringList({"ADM", "FIN", "VEN"}));
  QTest::keyClick(lista, Qt::Key_Escape);
  celda("CONC_COD", "ve");
  EXPECT_EQ(valor("CONC_COD"), "VEN");
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
}

TEST(ValoresUsados, ElMasRecienteAdelanteSinRepetirHastaElLimite) {
  struct Caso {
    QStringList usados;
    QStringList lista;
  } casos[] = {
      {{"A"}, {"A"}},
      {{"A", "B", "C", "D"}, {"D", "C", "B"}},
      {{"A", "B", "A"}, {"A", "B"}},
      {{"A", "", " ", "B "}, {"B", "A"}},
  };
  for (const Caso& c : casos) {
    kv::ValoresUsados v{3, {}};
    for (const QString& u : c.usados) v.usar(u);
    EXPECT_EQ(v.valores, c.lista) << c.usados.join(",").toStdString();
  }
}

// The values of the lines posted in one voucher are offered first, newest first, in the cells of the next voucher
// opened in the editor: third party, project, centre, concept, and category (then every other code). Picked with
// the arrow key and Enter, a value goes into the line as typed. The NIIF grid keeps lists of its own.
TEST_F(Editor, ValoresUsadosEntreDosComprobantes) {
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_CONCEPTO, "
      "ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF, ENCO_USUARIO, ENCO_DESCONTABLE, ENCO_REPNIIF, ENCO_OK) SELECT "
      "NEXT VALUE FOR GEN_COMPROBANTE_ID, TICO_COD, PRCO_PREF, '000090', ENCO_FECHA, 'SEGUNDO', 'S2', 0, 0, "
      "ENCO_USUARIO, 'S', 'N', 'N' FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?",
      {consec});
  const int segundo = uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000090'").toInt();
  ASSERT_TRUE(abrir());
  struct Linea {
    const char *nit, *proyecto, *centro, *concepto, *categoria;
  };
  for (const Linea& l :
       {Linea{"79123456", "02", "01", "ASEO", "FIN"}, Linea{"52987654", "01", "02", "CAFETERIA", "VEN"}}) {
    nueva_linea();
    celda("CUEN_COD", "513530");
    celda("TERC_NIT", l.nit);
    celda("PROY_COD", l.proyecto);
    celda("CENT_COD", l.centro);
    celda("CODE_CONCEPTO", l.concepto);
    celda("CONC_COD", l.categoria);
    celda("CODE_DEBITO", "7");
    ASSERT_TRUE(w->local->grabar_pendiente()) << e.dialogos.textos().join("|").toStdString();
  }

  ASSERT_TRUE(abrir(segundo));
  nueva_linea();
  celda("CUEN_COD", "513530");
  // The list a cell of the new line offers, its editor left open on it.
  auto lista = [this](const QString& campo) -> QComboBox* {
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(std::max(lineas()->posicion(), 0), g->modelo()->columna(campo)));
    g->QAbstractItemView::edit(g->currentIndex());
    QWidget* foco = QApplication::focusWidget();
    return qobject_cast<QComboBox*>(foco ? (qobject_cast<QComboBox*>(foco) ? foco : foco->parentWidget()) : nullptr);
  };
  auto textos = [](QComboBox* c) {
    QStringList r;
    for (int i = 0; c && i < c->count(); ++i) r << c->itemText(i);
    return r;
  };
  struct Caso {
    const char* campo;
    QStringList primeros;
  } casos[] = {
      {"TERC_NIT", {"52987654", "79123456"}},   {"PROY_COD", {"01", "02"}},          {"CENT_COD", {"02", "01"}},
      {"CODE_CONCEPTO", {"CAFETERIA", "ASEO"}}, {"CONC_COD", {"VEN", "FIN", "ADM"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    QComboBox* l = lista(c.campo);
    ASSERT_TRUE(l);
    EXPECT_EQ(textos(l).mid(0, c.primeros.size()), c.primeros);
    QTest::keyClick(l, Qt::Key_Escape);
  }
  // The newest third party, picked by keys.
  QComboBox* nits = lista("TERC_NIT");
  ASSERT_TRUE(nits);
  QTest::keyClick(nits, Qt::Key_Down);
  QTest::keyClick(nits, Qt::Key_Return);
  EXPECT_EQ(valor("TERC_NIT"), "52987654");
  EXPECT_EQ(w->local->ENomtercero->text(), "MARIA FERNANDA LOPEZ RUIZ");

  // The NIIF grid did not see the local lines.
  w->PageControl1->setCurrentIndex(1);
  nueva_linea();
  celda("CUEN_COD", "513530");
  QComboBox* niif = lista("CONC_COD");
  ASSERT_TRUE(niif);
  EXPECT_EQ(textos(niif), QStringList({"ADM", "FIN", "VEN"}));
  QTest::keyClick(niif, Qt::Key_Escape);
}

// The grids' pop-up menu: copy, paste and cut of cells through the line rules, save of the selection, nothing
// pasted where the book may not change.
TEST_F(Editor, ElMenuDeLasGrillas) {
  ASSERT_TRUE(abrir());
  kv::GrillaEdicion* g = grilla();
  QStringList acciones;
  for (QAction* a : g->actions())
    if (!a->isSeparator()) acciones << a->objectName();
  EXPECT_EQ(acciones, QStringList({"Cortar1", "Copiar1", "Pegar1", "Borrar1", "Seleccionartodo1", "Vistapreliminar1",
                                   "Guardarseleccin1", "ReplicaraNIIF1"}));
  auto columna = [&](const char* campo) { return g->modelo()->columna(campo); };
  auto seleccionar = [&](int f1, const char* c1, int f2, const char* c2) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(f1, columna(c1)));
    g->selectionModel()->select(QItemSelection(g->model()->index(f1, columna(c1)), g->model()->index(f2, columna(c2))),
                                QItemSelectionModel::ClearAndSelect);
  };
  seleccionar(0, "CUEN_COD", 1, "CUEN_COD");
  w->MenuGrillas->Copiar1->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "513530\n11100501");

  // Two lines' concept, category and reference from the clipboard; the category is checked as when typed.
  QApplication::clipboard()->setText("PAGO A\tVEN\tR1\r\nPAGO B\tZZZ\tR2\n");
  seleccionar(0, "CODE_CONCEPTO", 0, "CODE_CONCEPTO");
  w->MenuGrillas->Pegar1->trigger();
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(0, "CODE_CONCEPTO")), "PAGO A");
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(0, "CONC_COD")), "VEN");
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(0, "CODE_REFER")), "R1");
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(1, "CODE_CONCEPTO")), "PAGO B");
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(1, "CONC_COD")).trimmed(), "");
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(1, "CODE_REFER")), "R2");
  EXPECT_TRUE(e.dialogos.vio("El concepto indicado no existe.")) << e.dialogos.textos().join("|").toStdString();

  seleccionar(1, "CODE_REFER", 1, "CODE_REFER");
  w->MenuGrillas->Cortar1->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "R2");
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(1, "CODE_REFER")).trimmed(), "");

  // The selection saved as CSV under the name typed, with the grid's titles.
  QTemporaryDir dir;
  e.dialogos.dar_archivo(dir.filePath("lineas"), int(kv::FormatoArchivo::Csv));
  seleccionar(0, "CUEN_COD", 0, "CODE_CREDITO");
  w->MenuGrillas->Guardarseleccin1->trigger();
  QFile csv(dir.filePath("lineas.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString texto = QString::fromLatin1(csv.readAll());
  EXPECT_TRUE(texto.contains("Concepto")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("PAGO A")) << texto.toStdString();
  EXPECT_FALSE(texto.contains("PAGO B")) << texto.toStdString();

  // A voucher before the lock dates: nothing pasted.
  ASSERT_TRUE(abrir(
      uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND ENCO_NUMERO = '000002'").toInt()));
  g = grilla();
  QApplication::clipboard()->setText("OTRO");
  seleccionar(0, "CODE_CONCEPTO", 0, "CODE_CONCEPTO");
  w->MenuGrillas->Pegar1->trigger();
  EXPECT_EQ(kv::texto_valor(w->CDetalle->valor(0, "CODE_CONCEPTO")), "AJUSTE ARQUEO DE CAJA");
}

// "Filtro" shows the filter row of the local grid; its texts hide the lines that do not contain them.
TEST_F(Editor, ElFiltroDeLaGrillaLocal) {
  ASSERT_TRUE(abrir());
  EXPECT_FALSE(w->FiltroLocal->isVisible());
  w->CBFiltro->click();
  ASSERT_TRUE(w->FiltroLocal->isVisible());
  QLineEdit* cuenta = w->FiltroLocal->editor("CUEN_COD");
  ASSERT_TRUE(cuenta);
  QTest::keyClicks(cuenta, "1110");
  EXPECT_TRUE(w->DBGridEh1->isRowHidden(0));
  EXPECT_FALSE(w->DBGridEh1->isRowHidden(1));
  w->CBFiltro->click();
  EXPECT_FALSE(w->DBGridEh1->isRowHidden(0));
}

// A double click on the header's third party or principal opens the third parties; the choice goes to that field.
TEST_F(Editor, DobleClicEnElTerceroYElMandante) {
  conf("COMPROBANTES", "PREGUNTAR MANDANTE EN COMPROBANTES CONTABLES", "SI");
  ASSERT_TRUE(abrir());
  bool para_mandante = false;
  auto elegir = [&](const char* nit) {
    e.dialogos.al_ejecutar([&, nit](QDialog*) {
      para_mandante = fdmter->eleccion_mandante;
      fdmter->nit_elegido = nit;
      return int(QDialog::Accepted);
    });
  };
  elegir("800123456");
  QTest::mouseDClick(w->DBEdit6, Qt::LeftButton);
  EXPECT_FALSE(para_mandante);
  EXPECT_EQ(w->DBEdit6->text(), "800123456");
  EXPECT_EQ(w->DBEdit7->text(), "FERRETERIA EL TORNILLO S.A.S.");
  elegir("900555777");
  QTest::mouseDClick(w->DBEdit8, Qt::LeftButton);
  EXPECT_TRUE(para_mandante);
  EXPECT_EQ(kv::texto_valor(w->CMovimiento->valor("ENCO_MANDANTE")), "900555777");
  EXPECT_EQ(w->EMandante->text(), "SUPERMERCADO LA ESQUINA LTDA");
  EXPECT_EQ(w->DBEdit6->text(), "800123456");
}

}  // namespace
