// The prints of the stock, purchase and payables documents as their users reach them on the demo installation as
// shipped: the document's view opened as the windows that list it open it, inside the real main window at the
// counter's screen size, F2, the print window's own keys, the print options answered with a PDF file, and the PDF read
// back. Each print says what it prints: the company heads it and the user's branch is named as such, every amount
// carries its caption, a printout of one warehouse is that warehouse's, the users are named for what they did, the
// voucher is named by its own prefix and number. Also the demo's rows carry the demo's users.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>

#include "data/barra_estado.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "printing/setupform.h"
#include "tests/app/principal_prueba.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"

using kv::test::LectorPdf;
using kv::test::PrincipalPrueba;

namespace {

// The view of a demo document, opened as the windows that list it open it; nullptr when it cannot.
QWidget* vista_impresiones(PrincipalPrueba& p, int tipo, const QString& sql) {
  const QVariant id = kv::valor_unico(fdm->Ketrova, sql);
  if (id.isNull()) return nullptr;
  auto v = kv::vista_de_tipo(tipo);
  if (!v) return nullptr;
  *v->campo = id.toString();
  QWidget* w = kv::crear_ventana(v->clase, p.recibo());
  if (!w) return nullptr;
  kv::mostrar_hija(w);
  p.procesar();
  return p.activa() == w ? w : nullptr;
}

// The posting review a posting opens when its entry asks for one, saved with its F2.
void revisar_con_f2(PrincipalPrueba& p) {
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    EXPECT_EQ(d->objectName(), "fcontabiliza");
    QTest::keyClick(d, Qt::Key_F2);
    return d->result();
  });
}

// F2 on the window on top: the print window opens, `en_ventana` acts on it by keys, its F2 prints, and the print
// options send the document to the file `nombre` + ".pdf" of the installation folder. The PDF read back; empty when
// none was written.
std::optional<LectorPdf> imprimir_por_teclas(PrincipalPrueba& p, const QString& nombre,
                                             const std::function<void(QDialog*)>& en_ventana = {}) {
  const QString ruta = p.e->inst.ruta(nombre + ".pdf");
  p.e->dialogos.al_ejecutar([en_ventana](QDialog* d) {
    if (en_ventana) en_ventana(d);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_F2);
    return d->result();
  });
  p.e->dialogos.al_ejecutar([ruta](QDialog* d) {
    auto* f = qobject_cast<TdtSetupForm*>(d);
    EXPECT_NE(f, nullptr) << d->objectName().toStdString();
    if (!f) return int(QDialog::Rejected);
    f->FileRB->click();
    f->editFileName->setFocus();
    QTest::keyClicks(f->editFileName, ruta);
    QTest::keyClick(f->editFileName, Qt::Key_Return);
    return d->result();
  });
  p.tecla(Qt::Key_F2);
  if (!QFile::exists(ruta)) return std::nullopt;
  return LectorPdf(ruta);
}

QString lineas_pdf(const LectorPdf& pdf, int pagina) { return pdf.renglones(pagina).join("\n"); }
QString texto_pdf(const LectorPdf& pdf) {
  QStringList t;
  for (int i = 0; i < pdf.paginas(); ++i) t << lineas_pdf(pdf, i);
  return t.join("\n");
}

// The letterhead: the company's name on the first line, the user's branch under it as such.
void encabeza_la_compania(const LectorPdf& pdf, int pagina, const QString& sucursal) {
  const QStringList r = pdf.renglones(pagina);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_TRUE(pdf.buscar(pagina, "DISTRIBUIDORA KETROVA DEMO S.A.S.")) << r.join("\n").toStdString();
  EXPECT_TRUE(pdf.buscar(pagina, "Sucursal: " + sucursal)) << r.join("\n").toStdString();
}

// "Imprimir una página por cada bodega" on FC 000101, whose lines lie in the north warehouse (02) and the main one
// (01): one page per warehouse, in the list's order (by name), each heading its own warehouse with its own lines and
// sums (and its share of the withholding) and numbered after the one before; the invoice's posting, posted first,
// goes on none of them.
TEST(ImpresionesUsuario, FacturaDeCompraUnaPaginaPorBodega) {
  PrincipalPrueba p("ADMIN", true);
  ASSERT_NE(vista_impresiones(p, 21,
                              "SELECT FACO_ID FROM FACTURAS_COMPRA WHERE PREF_PRE = 'FC' AND FACO_NUMERO = "
                              "'000101'"),
            nullptr)
      << p.mensajes().toStdString();
  revisar_con_f2(p);
  p.tecla(Qt::Key_F11);
  ASSERT_TRUE(fdm->barra()->texto().startsWith("Contabilizado en el comprobante COMPROBANTES DE CONTABILIDAD CP-"))
      << fdm->barra()->texto().toStdString() << " " << p.mensajes().toStdString();
  const auto pdf = imprimir_por_teclas(p, "fc000101", [](QDialog* d) {
    auto* casilla = d->findChild<QCheckBox*>("CheckBox1");
    ASSERT_NE(casilla, nullptr);
    for (int i = 0; i < 12 && QApplication::focusWidget() != casilla; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), casilla);
    QTest::keyClick(casilla, Qt::Key_Space);
    ASSERT_TRUE(casilla->isChecked());
  });
  ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
  ASSERT_EQ(pdf->paginas(), 2) << texto_pdf(*pdf).toStdString();
  struct Pagina {
    QString numero, bodega;
    QStringList lineas, sumas, ajenas;
  } paginas[] = {
      {"1",
       "BODEGA NORTE",
       {"GASEOSA COLA X 400 ML 02 96.00", "AGUA SIN GAS X 600 ML 02 48.00"},
       {"Subtotal 191,520.00", "IVA 36,388.80", "Retención 4,788.00", "Total factura 227,908.80",
        "Neto a pagar 223,120.80"},
       {"BODEGA PRINCIPAL", "217,056.00", "444,964.80"}},
      {"2",
       "BODEGA PRINCIPAL",
       {"GASEOSA COLA X 400 ML 01 120.00"},
       {"Subtotal 182,400.00", "IVA 34,656.00", "Retención 4,560.00", "Total factura 217,056.00",
        "Neto a pagar 212,496.00"},
       {"BODEGA NORTE", "173,644.80", "444,964.80"}},
  };
  for (int i = 0; i < 2; ++i) {
    const Pagina& pg = paginas[i];
    SCOPED_TRACE(pg.bodega.toStdString());
    const QString t = lineas_pdf(*pdf, i);
    EXPECT_EQ(pdf->renglones(i).value(0), pg.numero) << t.toStdString();
    EXPECT_TRUE(pdf->buscar(i, pg.bodega)) << t.toStdString();
    for (const QString& s : pg.lineas + pg.sumas)
      EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    for (const QString& s : pg.ajenas) EXPECT_FALSE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("MERCANCIAS EN ALMACEN")) << "the whole invoice's posting lines";
    encabeza_la_compania(*pdf, i, "NORTE");
  }
}

// The supplier notes as the payables clerk prints them once posted: every amount under its caption, the posting
// blocks under their titles with their accounts' names, the support document's code captioned (empty for the credit
// note not yet sent), who stored the note and who prints it.
TEST(ImpresionesUsuario, NotasDeProveedorConSusRotulos) {
  struct Nota {
    int tipo;
    const char* sql;
    QStringList montos;
    QString cuenta;  // the name of an account its posting moves
    bool con_cuds;
  } notas[] = {
      {51,
       "SELECT NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'NDP' AND NDPR_NUMERO = '000001'",
       {"Valor 100,000.00", "IVA 19,000.00", "Retención en la fuente 2,500.00", "Total 119,000.00",
        "Neto a pagar 116,500.00"},
       "ENERGIA ELECTRICA",
       true},
      {52,
       "SELECT NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR WHERE PREF_PRE = 'NCP' AND NCPR_NUMERO = '000001'",
       {"Valor 50,000.00", "IVA 9,500.00", "Retención en la fuente 0.00", "Total 59,500.00", "Neto a pagar 59,500.00"},
       "PROVEEDORES NACIONALES",
       false},
  };
  for (const Nota& n : notas) {
    SCOPED_TRACE(n.tipo);
    PrincipalPrueba p("ADMIN", true);
    ASSERT_NE(vista_impresiones(p, n.tipo, n.sql), nullptr) << p.mensajes().toStdString();
    revisar_con_f2(p);
    p.tecla(Qt::Key_F11);
    ASSERT_TRUE(fdm->barra()->texto().startsWith("Contabilizado en el comprobante COMPROBANTES DE CONTABILIDAD "))
        << fdm->barra()->texto().toStdString() << " " << p.mensajes().toStdString();
    const auto pdf = imprimir_por_teclas(p, QString("nota%1").arg(n.tipo));
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    const QString t = texto_pdf(*pdf);
    for (const QString& s : n.montos + QStringList{"Contabilización Decreto 2649", "Contabilización NIIF",
                                                   "Cuenta Nombre de la cuenta Débito Crédito", n.cuenta,
                                                   "Registró: ADMIN", "Imprimió: ADMINISTRADOR DEMO"})
      EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    EXPECT_EQ(t.count(n.cuenta), 2) << "both books\n" << t.toStdString();
    EXPECT_EQ(t.contains(QRegularExpression("CUDS: [0-9a-f]{64,}")), n.con_cuds) << t.toStdString();
    encabeza_la_compania(*pdf, 0, "NORTE");
  }
}

// The payables application APP 000001: its columns captioned, the totals of the applied documents as the view sums
// them, who stored it and who prints it.
TEST(ImpresionesUsuario, AplicacionDeProveedorConTotalYUsuarios) {
  PrincipalPrueba p("ADMIN", true);
  ASSERT_NE(vista_impresiones(
                p, 53, "SELECT APPR_ID FROM APLICACION_PROVEDOR WHERE PREF_PRE = 'APP' AND APPR_NUMERO = '000001'"),
            nullptr)
      << p.mensajes().toStdString();
  const auto pdf = imprimir_por_teclas(p, "app000001");
  ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
  const QString t = texto_pdf(*pdf);
  for (const QString& s :
       QStringList{"Documento Prefijo Número Retefuente Aplicado", "FACTCOMP FC 000101 0.00 116,500.00",
                   "Totales 0.00 233,000.00", "Registró: ADMIN", "Imprimió: ADMINISTRADOR DEMO"})
    EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
  encabeza_la_compania(*pdf, 0, "NORTE");
}

// The cashier's stock prints: the transfer's second total captioned, the assembly's weight total captioned (his
// right hides the components and the other totals), the counting sheet AJ 000002 naming the administrator who
// stored it and the cashier who prints it.
TEST(ImpresionesUsuario, DocumentosDeInventarioDelCajero) {
  struct Caso {
    int tipo;
    const char* sql;
    QStringList dice;
    QStringList no_dice;
  } casos[] = {
      {13,
       "SELECT TRAN_ID FROM TRASFERENCIAS WHERE PREF_PRE = 'TR' AND TRAN_NUMERO = '000001'",
       {"Totales 24.00 153,600.00", "Total más consumo 153,600.00"},
       {}},
      {15,
       "SELECT ENSA_ID FROM ENSAMBLES WHERE PREF_PRE = 'EA' AND ENSA_NUMERO = '000001'",
       {"Peso total 11.20"},
       {"Totales 11.20"}},
      {14,
       "SELECT AJUS_ID FROM AJUSTES WHERE PREF_PRE = 'AJ' AND AJUS_NUMERO = '000002'",
       {"Registró: ADMIN", "Imprimió: CAJERO DEMO"},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    PrincipalPrueba p("CAJERO", true);
    ASSERT_NE(vista_impresiones(p, c.tipo, c.sql), nullptr) << p.mensajes().toStdString();
    const auto pdf = imprimir_por_teclas(p, QString("inventario%1").arg(c.tipo));
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    const QString t = texto_pdf(*pdf);
    for (const QString& s : c.dice) EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    for (const QString& s : c.no_dice) EXPECT_FALSE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    encabeza_la_compania(*pdf, 0, "PRINCIPAL");
  }
}

// The payment CE 000001 names the demo's administrator as the user who stored it, never the engine's account.
TEST(ImpresionesUsuario, EgresoNombraAlUsuarioDelDemo) {
  PrincipalPrueba p("CAJERO", true);
  ASSERT_NE(vista_impresiones(p, 62, "SELECT EGRE_ID FROM EGRESOS WHERE PREF_PRE = 'CE' AND EGRE_NUMERO = '000001'"),
            nullptr)
      << p.mensajes().toStdString();
  const auto pdf = imprimir_por_teclas(p, "ce000001");
  ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
  const QString t = texto_pdf(*pdf);
  EXPECT_TRUE(t.contains("Registró: ADMIN")) << t.toStdString();
  EXPECT_FALSE(t.contains("SYSDBA")) << t.toStdString();
  encabeza_la_compania(*pdf, 0, "PRINCIPAL");
}

// F11 on AJ 000001 posts it and the status bar names the voucher as its editor does (the type's name, not its code);
// F11 again opens the voucher, whose print names it by its own prefix and number, its date as the voucher keeps it
// and its accounts' names whole.
TEST(ImpresionesUsuario, ElComprobanteSeNombraComoEnSuEditor) {
  PrincipalPrueba p("ADMIN", true);
  const QString ajuste = "SELECT AJUS_ID FROM AJUSTES WHERE PREF_PRE = 'AJ' AND AJUS_NUMERO = '000001'";
  ASSERT_NE(vista_impresiones(p, 14, ajuste), nullptr) << p.mensajes().toStdString();
  revisar_con_f2(p);
  p.tecla(Qt::Key_F11);
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT TRIM(PRCO_PREF), TRIM(ENCO_NUMERO), ENCO_FECHA FROM COMPROBANTE_ENCABEZADO WHERE "
                           "ENCO_TIPOREF = 14 AND ENCO_IDREF = (" +
                               ajuste + ")");
  ASSERT_EQ(f.size(), 1u) << p.mensajes().toStdString();
  const QString prefijo = f[0][0].toString(), numero = f[0][1].toString();
  EXPECT_EQ(prefijo, "IN");
  EXPECT_EQ(fdm->barra()->texto(), "Contabilizado en el comprobante COMPROBANTES DE CONTABILIDAD IN-" + numero + ".");
  p.tecla(Qt::Key_F11);
  ASSERT_EQ(p.activa() ? p.activa()->objectName() : QString(), "fedtmovimien") << p.mensajes().toStdString();
  const auto pdf = imprimir_por_teclas(p, "comprobante");
  ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
  const QString t = texto_pdf(*pdf);
  const QString fecha = f[0][2].toString().trimmed();
  for (const QString& s : {"IN " + numero, "COMPROBANTES DE CONTABILIDAD Fecha: " + fecha,
                           QString("613505 COSTO DE MERCANCIAS VENDIDAS"), QString("Imprimió: ADMINISTRADOR DEMO")})
    EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
  EXPECT_FALSE(t.contains("CC " + numero)) << t.toStdString();
}

// The print options of the assembly print: "ea1.pdf" typed with the snapshot format in the list writes a PDF, and
// the next print proposes PDF.
TEST(ImpresionesUsuario, UnArchivoPdfEsUnPdf) {
  PrincipalPrueba p("ADMIN", true);
  const QString ensamble = "SELECT ENSA_ID FROM ENSAMBLES WHERE PREF_PRE = 'EA' AND ENSA_NUMERO = '000001'";
  ASSERT_NE(vista_impresiones(p, 15, ensamble), nullptr) << p.mensajes().toStdString();
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    QTest::keyClick(d, Qt::Key_F2);
    return d->result();
  });
  const QString ruta = p.e->inst.ruta("ea1.pdf");
  p.e->dialogos.al_ejecutar([ruta](QDialog* d) {
    auto* f = static_cast<TdtSetupForm*>(d);
    f->FileRB->click();
    f->cboxFormat->setCurrentIndex(f->cboxFormat->findText("Rave Snapshot File (NDR)"));
    f->editFileName->setFocus();
    QTest::keyClicks(f->editFileName, ruta);
    QTest::keyClick(f->editFileName, Qt::Key_Return);
    return d->result();
  });
  p.tecla(Qt::Key_F2);
  LectorPdf pdf(ruta);
  ASSERT_TRUE(pdf.valido()) << "a file named .pdf is a PDF";
  EXPECT_TRUE(texto_pdf(pdf).contains("ENSAMBLE DE PRODUCTOS")) << texto_pdf(pdf).toStdString();
  ASSERT_NE(vista_impresiones(p, 15, ensamble), nullptr) << p.mensajes().toStdString();
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    QTest::keyClick(d, Qt::Key_F2);
    return d->result();
  });
  p.e->dialogos.al_ejecutar([](QDialog* d) {
    EXPECT_EQ(static_cast<TdtSetupForm*>(d)->cboxFormat->currentText(), "Adobe Acrobat (PDF)");
    return int(QDialog::Rejected);
  });
  p.tecla(Qt::Key_F2);
}

// The demo as make-demo.sh leaves it, with the day's documents: no row names the engine's account as its user, and a
// document's audit rows name the user the document names (the cashier's invoices, the administrator's payment).
TEST(ImpresionesUsuario, LasFilasDelDemoNombranASusUsuarios) {
  kv::test::Entorno e;
  kv::test::documentos_del_dia(e);
  e.conectar("ADMIN");
  const auto columnas =
      kv::filas(e.dm->Ketrova,
                "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                "AND RF.RDB$FIELD_NAME CONTAINING 'USUARIO' AND RF.RDB$RELATION_NAME <> "
                "'CAMBIOS_ESQUEMA'");
  ASSERT_GT(columnas.size(), 30u);
  QStringList con_motor;
  for (const auto& c : columnas) {
    const QString tabla = c[0].toString(), columna = c[1].toString();
    const int n =
        kv::valor_unico(e.dm->Ketrova,
                        QString("SELECT COUNT(*) FROM \"%1\" WHERE TRIM(\"%2\") = 'SYSDBA'").arg(tabla, columna))
            .toInt();
    if (n > 0) con_motor << QString("%1.%2: %3").arg(tabla, columna).arg(n);
  }
  EXPECT_TRUE(con_motor.isEmpty()) << con_motor.join("\n").toStdString();
  const auto distintos =
      kv::filas(e.dm->Ketrova,
                "SELECT COUNT(*) FROM AUDITORIA A JOIN FACTURAS F ON F.FACT_ID = A.AUDI_IDDOC "
                "WHERE A.TIDO_COD = 31 AND TRIM(A.AUDI_USUARIO) <> TRIM(F.FACT_USUARIO) "
                "UNION ALL SELECT COUNT(*) FROM AUDITORIA A JOIN EGRESOS G ON G.EGRE_ID = A.AUDI_IDDOC "
                "WHERE A.TIDO_COD = 62 AND TRIM(A.AUDI_USUARIO) <> TRIM(G.EGRE_USUARIO)");
  EXPECT_EQ(distintos[0][0].toInt(), 0);
  EXPECT_EQ(distintos[1][0].toInt(), 0);
  EXPECT_GT(
      kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 31 AND AUDI_USUARIO = 'CAJERO'")
          .toInt(),
      0);
}

}  // namespace

namespace {

// The notice the status bar shows now, of kind `estado`, stays the demo's "DURACION DE LAS ADVERTENCIAS" (5 s) from
// here, when the program answers again, and then goes.
void dura_lo_que_dice_su_ajuste(kv::BarraEstado::Estado estado) {
  kv::BarraEstado* b = fdm->barra();
  ASSERT_EQ(b->estado(), estado) << b->texto().toStdString();
  const QString texto = b->texto();
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return b->texto() != texto; }, 9000)) << texto.toStdString();
  EXPECT_GE(t.elapsed(), 4500) << texto.toStdString();
  EXPECT_LE(t.elapsed(), 6500) << texto.toStdString();
  EXPECT_EQ(b->estado(), kv::BarraEstado::Estado::Reposo);
}

}  // namespace

// Every notice the demo's prints and posts show lasts its set time after the print or the post, however long the
// user stayed in the windows in front: the red one the print window of NCP 000001 and DC 000002 shows as it opens
// (the support document not sent), the green one of F11 on FC 000101 after its review window.
TEST(ImpresionesUsuario, CadaAvisoDuraSuTiempo) {
  {
    SCOPED_TRACE("FC 000101 F11");
    PrincipalPrueba p("ADMIN", true);
    ASSERT_NE(vista_impresiones(p, 21,
                                "SELECT FACO_ID FROM FACTURAS_COMPRA WHERE PREF_PRE = 'FC' AND FACO_NUMERO = '000101'"),
              nullptr)
        << p.mensajes().toStdString();
    // The review window stays a while after its F2, as a user leaves it.
    p.e->dialogos.al_ejecutar([](QDialog* d) {
      QTest::keyClick(d, Qt::Key_F2);
      QTest::qWait(2000);
      return d->result();
    });
    p.tecla(Qt::Key_F11);
    ASSERT_TRUE(fdm->barra()->texto().startsWith("Contabilizado en el comprobante ")) << p.mensajes().toStdString();
    dura_lo_que_dice_su_ajuste(kv::BarraEstado::Estado::Aviso);
  }
  const struct {
    int tipo;
    const char* sql;
  } impresos[] = {
      {52, "SELECT NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR WHERE PREF_PRE = 'NCP' AND NCPR_NUMERO = '000001'"},
      {24, "SELECT DVCO_ID FROM DEVOLUCIONES_COMPRAS WHERE PREF_PRE = 'DC' AND DVCO_NUMERO = '000002'"},
  };
  for (const auto& d : impresos) {
    SCOPED_TRACE(d.sql);
    PrincipalPrueba p("ADMIN", true);
    ASSERT_NE(vista_impresiones(p, d.tipo, d.sql), nullptr) << p.mensajes().toStdString();
    // The print window sends the document as it opens, which the notice is about; the user reads the window a
    // while before its F2.
    const auto pdf = imprimir_por_teclas(p, QString("aviso%1").arg(d.tipo), [](QDialog*) { QTest::qWait(3000); });
    ASSERT_TRUE(pdf && pdf->valido()) << p.mensajes().toStdString();
    dura_lo_que_dice_su_ajuste(kv::BarraEstado::Estado::Advertencia);
  }
}
