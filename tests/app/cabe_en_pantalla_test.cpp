// What the purchasing clerk meets at 1366×768 inside the real main window, from the openers users take: the supplier
// editor opened with F4 from the supplier list the import invoice's F6 opens, as a modal run (the import invoice
// reached from the labels of an invoice view, its article search and the article's movements) and as a window of the
// main window; every control of it reached by Tab lies on the screen and in sight. A long notice in the status bar
// (a purchase document printed and not sent) leaves the main window as it was: cut to the bar, whole in its tool tip
// and in the error log, worded for the clerk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

#include "accounting/edtmovimien.h"
#include "articles/buscarti.h"
#include "articles/imprarticulo.h"
#include "articles/movarti.h"
#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "payables/buscprove.h"
#include "payables/modproveedor.h"
#include "purchasing/consfactpro.h"
#include "tests/app/principal_prueba.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/qt_en_fallos.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::PrincipalPrueba;

namespace {

QString nombre_de(const QWidget* w) { return w ? w->objectName() : QStringLiteral("(nada)"); }

// Tab once round the editor from its first control: every stop lies on the screen and inside what its window shows;
// every button of the editor is one of the stops (of a group of options, the one chosen: the arrows move within it).
// The screen is where the main window lies, maximised on it.
QStringList fuera_de_la_pantalla(PrincipalPrueba& p, QWidget* editor) {
  QStringList r;
  const QRect kRectPantalla(p.principal->mapToGlobal(QPoint(0, 0)), kv::test::kPantalla);
  QWidget* ventana = editor->window();
  if (!kRectPantalla.contains(QRect(ventana->mapToGlobal(QPoint(0, 0)), ventana->size())))
    r << QStringLiteral("la ventana %1x%2 en %3,%4 no cabe en la pantalla")
             .arg(ventana->width())
             .arg(ventana->height())
             .arg(ventana->mapToGlobal(QPoint(0, 0)).x())
             .arg(ventana->mapToGlobal(QPoint(0, 0)).y());
  const QRect visible(ventana->mapToGlobal(QPoint(0, 0)), ventana->size());
  QSet<QAbstractButton*> botones;
  for (QAbstractButton* b : editor->findChildren<QAbstractButton*>())
    if (b->isVisibleTo(editor) && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) && !b->text().isEmpty() &&
        (!qobject_cast<QRadioButton*>(b) || b->isChecked()))
      botones.insert(b);
  int paradas = 0;
  for (QWidget* c : editor->findChildren<QWidget*>())
    if (c->isVisibleTo(editor) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) ++paradas;
  for (int i = 0; i <= paradas && !::testing::Test::HasFatalFailure(); ++i) {
    QWidget* f = QApplication::focusWidget();
    if (!f || !editor->isAncestorOf(f)) {
      r << "Tab dejó el editor en " + nombre_de(f);
      break;
    }
    const QRect g(f->mapToGlobal(QPoint(0, 0)), f->size());
    if (!kRectPantalla.contains(g) || !visible.contains(g))
      r << QStringLiteral("%1 en %2,%3 %4x%5").arg(nombre_de(f)).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (auto* b = qobject_cast<QAbstractButton*>(f)) botones.remove(b);
    p.tecla(Qt::Key_Tab);
  }
  for (QAbstractButton* b : botones) r << "Tab nunca llega a " + nombre_de(b) + " \"" + b->text() + "\"";
  return r;
}

class CabeEnPantalla : public ::testing::Test {
 protected:
  CabeEnPantalla() : p("CAJERO") {}

  // F6 in the import invoice FI 000002, F4 on its supplier in the list: 'revisar' sees the editor.
  void proveedor_desde_importacion(TFconsfactpro* importacion, const std::function<void(Tfmodproveedor*)>& revisar) {
    ASSERT_NE(importacion, nullptr) << p.mensajes().toStdString();
    bool visto = false;
    auto en_lista = [&](Tfbuscprove* lista) {
      ASSERT_NE(lista, nullptr);
      ASSERT_TRUE(lista->QProveedores->localizar("TERC_NIT", "900111222"));
      lista->DBGrid1->setFocus();
      p.tecla(Qt::Key_F4);
    };
    auto en_editor = [&](Tfmodproveedor* editor) {
      ASSERT_NE(editor, nullptr) << p.mensajes().toStdString();
      visto = true;
      revisar(editor);
      p.tecla(Qt::Key_Escape);
    };
    if (kv::dentro_de_modal(importacion)) {
      p.e->dialogos.al_ejecutar([&](QDialog* d) {
        en_lista(d->findChild<Tfbuscprove*>());
        p.tecla(Qt::Key_Escape);
        return int(QDialog::Rejected);
      });
      p.e->dialogos.al_ejecutar([&](QDialog* d) {
        en_editor(d->findChild<Tfmodproveedor*>());
        return int(QDialog::Rejected);
      });
      p.tecla(Qt::Key_F6);
    } else {
      p.tecla(Qt::Key_F6);
      en_lista(p.activa<Tfbuscprove>());
      en_editor(p.activa<Tfmodproveedor>());
    }
    EXPECT_TRUE(visto) << p.mensajes().toStdString();
  }

  PrincipalPrueba p;
};

// The walk's way: FE 00030001's view, F8 its labels, F9 the article search, 2001 found and F7 its movements from
// November, F4 on the import invoice FI 000002, then F6 and F4.
TEST_F(CabeEnPantalla, ElEditorDelProveedorDesdeLaImportacionDeLosRotulos) {
  ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
  p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
  auto* busqueda = p.activa<Tfbuscfactura>();
  ASSERT_NE(busqueda, nullptr);
  busqueda->RaNumero->click();
  busqueda->TxBuscar->setFocus();
  QTest::keyClicks(busqueda->TxBuscar, "00030001");
  p.tecla(Qt::Key_Return);
  ASSERT_TRUE(busqueda->CBusccomp->localizar("FACT_NUMERO", "00030001"));
  busqueda->DBGrid1->setFocus();
  p.tecla(Qt::Key_F4);
  auto* vista = p.activa<Tfconsfactventa>();
  ASSERT_NE(vista, nullptr) << p.mensajes().toStdString();

  QStringList faltas;
  bool revisado = false;
  p.e->dialogos.al_ejecutar([&](QDialog* d) {  // the labels
    auto* rotulos = d->findChild<Tfimprarticulo*>();
    EXPECT_NE(rotulos, nullptr);
    if (!rotulos) return int(QDialog::Rejected);
    rotulos->DBGridEh1->setFocus();
    p.tecla(Qt::Key_F9);
    return int(QDialog::Rejected);
  });
  p.e->dialogos.al_ejecutar([&](QDialog* d) {  // the article search
    auto* articulos = d->findChild<TFBuscarti*>();
    EXPECT_NE(articulos, nullptr);
    if (!articulos) return int(QDialog::Rejected);
    articulos->RBCodigo->click();
    articulos->EBuscar->setFocus();
    QTest::keyClicks(articulos->EBuscar, "2001");
    p.tecla(Qt::Key_Return);
    EXPECT_TRUE(articulos->CArticulos->localizar("CODIGO", "2001"));
    articulos->DBGrid1->setFocus();
    p.tecla(Qt::Key_F7);
    return int(QDialog::Rejected);
  });
  p.e->dialogos.al_ejecutar([&](QDialog* d) {  // the movements
    auto* movimientos = d->findChild<Tfmovarti*>();
    EXPECT_NE(movimientos, nullptr);
    if (!movimientos) return int(QDialog::Rejected);
    movimientos->FecIni->setDate(QDate(2026, 11, 1));
    movimientos->FecFin->setDate(QDate(2026, 12, 31));
    movimientos->DBGrid1->setFocus();
    p.tecla(Qt::Key_F5);
    EXPECT_TRUE(movimientos->CMovarti->localizar("TIPODOC", "FACTIMP")) << p.mensajes().toStdString();
    p.tecla(Qt::Key_F4);
    return int(QDialog::Rejected);
  });
  p.e->dialogos.al_ejecutar([&](QDialog* d) {  // the import invoice
    auto* importacion = d->findChild<TFconsfactpro*>();
    proveedor_desde_importacion(importacion, [&](Tfmodproveedor* editor) {
      revisado = true;
      faltas = fuera_de_la_pantalla(p, editor);
    });
    return int(QDialog::Rejected);
  });
  p.tecla(Qt::Key_F8);
  EXPECT_TRUE(revisado) << p.mensajes().toStdString();
  EXPECT_EQ(faltas.join("\n").toStdString(), "");
}

// The import invoice as a window of the main window (the movements' F4 from the counter's own windows).
TEST_F(CabeEnPantalla, ElEditorDelProveedorDesdeLaImportacionEnLaPrincipal) {
  ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
  ASSERT_TRUE(kv::abrir_documento_movimiento(
      qobject_cast<kv::Ventana*>(p.recibo()), 137,
      kv::valor_unico(fdm->Ketrova, "SELECT FAPO_ID FROM FACTURA_PROFORMA WHERE FAPO_NUMERO = '000002'").toString()));
  p.procesar();
  QStringList faltas;
  proveedor_desde_importacion(p.activa<TFconsfactpro>(),
                              [&](Tfmodproveedor* editor) { faltas = fuera_de_la_pantalla(p, editor); });
  EXPECT_EQ(faltas.join("\n").toStdString(), "");
}

// The voucher of an invoice (a local-book voucher of type CC, "COMPROBANTES DE CONTABILIDAD"), opened with F11 from
// the invoice's view as the cashier reaches it: every text of the editor reads whole, its type's name too.
TEST_F(CabeEnPantalla, ElEditorDelComprobanteMuestraSuTipoEntero) {
  ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
  const QDate fecha = kv::valor_unico(fdm->Ketrova, "SELECT FACT_FECHA FROM FACTURAS WHERE FACT_ID = 60").toDate();
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
               "ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF, ENCO_USUARIO, ENCO_DESCONTABLE, ENCO_REPNIIF, "
               "ENCO_OK) VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'CC', '000090', ?, 'FACTURA FV00000009', "
               "'00000009', 31, 60, 'CAJERO', 'S', 'N', 'S')",
               {fecha.toString("yyyyMMdd")});
  p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
  auto* busqueda = p.activa<Tfbuscfactura>();
  ASSERT_NE(busqueda, nullptr);
  busqueda->RaNumero->click();
  busqueda->TxBuscar->setFocus();
  QTest::keyClicks(busqueda->TxBuscar, "00000009");
  p.tecla(Qt::Key_Return);
  ASSERT_TRUE(busqueda->CBusccomp->localizar("FACT_NUMERO", "00000009"));
  busqueda->DBGrid1->setFocus();
  p.tecla(Qt::Key_F4);
  ASSERT_NE(p.activa<Tfconsfactventa>(), nullptr) << p.mensajes().toStdString();
  p.tecla(Qt::Key_F11);
  auto* editor = p.activa<Tfedtmovimien>();
  ASSERT_NE(editor, nullptr) << p.mensajes().toStdString();
  EXPECT_EQ(editor->ETipo->text(), "COMPROBANTES DE CONTABILIDAD");
  EXPECT_EQ(kv::test::textos_cortados(editor).join("\n").toStdString(), "");
}

// A purchase document of the demo as shipped, printed from its view: the installation names no provider address.
struct DocumentoSinEnviar {
  const char* nombre;
  int tipo;             // its kind
  const char* sql;      // its key
  const char* archivo;  // the file its document stays in
};

class AvisoEnLaBarra : public ::testing::TestWithParam<DocumentoSinEnviar> {};

const DocumentoSinEnviar kSinEnviar[] = {
    {"devolucion", 24, "SELECT DVCO_ID FROM DEVOLUCIONES_COMPRAS WHERE PREF_PRE = 'DC' AND DVCO_NUMERO = '000002'",
     "DC2.XML"},
    {"nota_credito", 52, "SELECT NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR WHERE NCPR_NUMERO = '000001'", "NCP1.XML"},
};

// F2 in the view (opened as the lists of documents open it), its print window up: the red notice says what was not sent
// and what to ask for; the main window keeps the screen's width, the bar shows what fits and its tool tip the whole;
// the setting and the file are in the error log.
TEST_P(AvisoEnLaBarra, NoEnsanchaLaVentanaPrincipal) {
  const DocumentoSinEnviar& d = GetParam();
  PrincipalPrueba p("ADMIN");
  ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
  const QVariant id = kv::valor_unico(fdm->Ketrova, d.sql);
  ASSERT_FALSE(id.isNull());
  auto* recibo = qobject_cast<kv::Ventana*>(p.recibo());
  ASSERT_TRUE(kv::abrir_vista_documento(d.tipo, id.toString(), {d.tipo},
                                        [recibo](const QString& clase) { return recibo->abrir_hija(clase); }));
  p.procesar();
  ASSERT_NE(p.activa(), p.recibo()) << p.mensajes().toStdString();
  ASSERT_EQ(p.principal->width(), kv::test::kPantalla.width());
  // The print window submits the document as it opens; it is left with Esc.
  p.e->dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  p.tecla(Qt::Key_F2);
  p.procesar();

  const QString aviso = fdm->barra()->texto();
  ASSERT_EQ(fdm->barra()->estado(), kv::BarraEstado::Estado::Advertencia)
      << aviso.toStdString() << p.mensajes().toStdString();
  EXPECT_TRUE(
      aviso.contains(" no se envió: pida al administrador que configure la dirección del proveedor de facturación "
                     "electrónica FACTURATECH."))
      << aviso.toStdString();
  for (const char* tecnico : {"CXPAGAR", "URL WEBSERVICE", "/", ".XML"})
    EXPECT_FALSE(aviso.contains(tecnico)) << aviso.toStdString();
  EXPECT_EQ(p.principal->size(), kv::test::kPantalla) << "the notice resized the main window";
  QLabel* barra = p.principal->BarraEstado;
  EXPECT_EQ(barra->toolTip(), aviso);
  EXPECT_LE(barra->fontMetrics().horizontalAdvance(barra->text()), barra->contentsRect().width());

  // A notice longer than the screen is cut to the bar, and logged whole.
  const QString largo = aviso + QString(" Detalle").repeated(60);
  fdm->mostrar_advertencia(largo);
  p.procesar();
  EXPECT_EQ(p.principal->size(), kv::test::kPantalla) << "the notice resized the main window";
  EXPECT_EQ(barra->toolTip(), "Advertencia: " + largo);
  EXPECT_TRUE(barra->text().endsWith(QChar(0x2026))) << barra->text().toStdString();

  QFile log(p.e->inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString registro = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(registro.contains("CXPAGAR/DOCUMENTOS \"URL WEBSERVICE DOCUMENTO SOPORTE\"; quedó en el archivo "))
      << registro.toStdString();
  EXPECT_TRUE(registro.contains(QString("/") + d.archivo + ".")) << registro.toStdString();
  EXPECT_TRUE(registro.contains(largo)) << "the notice cut, logged whole";
}

INSTANTIATE_TEST_SUITE_P(Demo, AvisoEnLaBarra, ::testing::ValuesIn(kSinEnviar), kv::test::PorNombre());

}  // namespace
