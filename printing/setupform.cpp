/*
 * Lets the user set destination, format, copies, collation and duplex on a shared
 * SistemaImpresion. The constructor builds and connects the controls; showing the dialog loads
 * them from the system, clicks and typing keep them consistent, and OK writes them back. The
 * printer set-up is the exception, as it stores the chosen printer at once. Formats are known by
 * their position in the list: 0 is NDR, 1 is PRN, and renderer i stands at i + 2. Filling,
 * searching and writing back all rest on that numbering.
 */
#include "printing/setupform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/dialogos.h"
#include "printing/sistema_impresion.h"

using namespace kv::impresion;

namespace {

const QString kFormatoNdr = QStringLiteral("Rave Snapshot File (NDR)");
const QString kFormatoPrn = QStringLiteral("Native Printer Output (PRN)");

// "desc|*.EXT|desc|*.EXT" as a file dialog filter "desc (*.EXT);;desc (*.EXT)".
QString filtro_qt(const QString& filtro) {
  // Pieces are taken in pairs. With five pieces the loop stops after the second pair, and the lone
  // last piece is dropped.
  const QStringList partes = filtro.split('|');
  QStringList r;
  for (int i = 0; i + 1 < partes.size(); i += 2) r << QStringLiteral("%1 (%2)").arg(partes[i], partes[i + 1]);
  return r.join(QStringLiteral(";;"));
}

// Looks at the file name alone, so a dot in a folder such as "/datos.v1/factura" does not count. A
// name ending in a dot does count, though it has no suffix.
bool nombre_con_punto(const QString& ruta) { return QFileInfo(ruta).fileName().contains('.'); }

// The file format the user last chose, by its name in the list: the next dialog of this run, of any print,
// proposes it.
QString& formato_en_memoria_setupform() {
  // The static lives as long as the process and is handed out by reference, so recordar_formato
  // can assign to it.
  static QString formato;
  return formato;
}

QString formato_recordado() { return formato_en_memoria_setupform(); }

void recordar_formato(const QString& formato) { formato_en_memoria_setupform() = formato; }

}  // namespace

// The system is kept as a plain pointer and must outlive the dialog. No values are loaded here,
// because FormShow reads them when the dialog is shown.
TdtSetupForm::TdtSetupForm(SistemaImpresion* sistema, QWidget* padre) : QDialog(padre), sistema_(sistema) {
  setObjectName(QStringLiteral("TdtSetupForm"));
  setWindowTitle(QStringLiteral("Opciones de impresión"));
  setModal(true);

  auto* grupo_impresora = new QGroupBox(QStringLiteral("Impresora seleccionada"), this);
  PrinterLabel = new QLabel(grupo_impresora);
  PrinterLabel->setObjectName("PrinterLabel");
  SetupBB = new QPushButton(QStringLiteral("Configurar"), grupo_impresora);
  SetupBB->setObjectName("SetupBB");
  auto* li = new QHBoxLayout(grupo_impresora);
  li->addWidget(PrinterLabel, 1);
  li->addWidget(SetupBB);

  auto* grupo_opciones = new QGroupBox(QStringLiteral("Opciones "), this);
  auto* lbl_copias = new QLabel(QStringLiteral("&Copias"), grupo_opciones);
  CopiesED = new QLineEdit(grupo_opciones);
  CopiesED->setObjectName("CopiesED");
  // The validator lets digits through but also an empty text and "0", so bbtnOKClick still checks
  // the number.
  CopiesED->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), CopiesED));
  lbl_copias->setBuddy(CopiesED);
  CollateCK = new QCheckBox(QStringLiteral("in&tercalar"), grupo_opciones);
  CollateCK->setObjectName("CollateCK");
  DuplexCK = new QCheckBox(QStringLiteral("&Duplex"), grupo_opciones);
  DuplexCK->setObjectName("DuplexCK");
  auto* lo = new QGridLayout(grupo_opciones);
  lo->addWidget(lbl_copias, 0, 0);
  lo->addWidget(CopiesED, 0, 1);
  lo->addWidget(CollateCK, 1, 0, 1, 2);
  lo->addWidget(DuplexCK, 2, 0, 1, 2);

  auto* grupo_destino = new QGroupBox(QStringLiteral("Destino del reporte "), this);
  PrinterRB = new QRadioButton(QStringLiteral("&Impresora"), grupo_destino);
  PrinterRB->setObjectName("PrinterRB");
  PreviewRB = new QRadioButton(QStringLiteral("&Vista preliminar"), grupo_destino);
  PreviewRB->setObjectName("PreviewRB");
  FileRB = new QRadioButton(QStringLiteral("&Archivo"), grupo_destino);
  FileRB->setObjectName("FileRB");
  editFileName = new QLineEdit(grupo_destino);
  editFileName->setObjectName("editFileName");
  FileNameSB = new QToolButton(grupo_destino);
  FileNameSB->setObjectName("FileNameSB");
  FileNameSB->setText(QStringLiteral("..."));
  auto* lbl_formato = new QLabel(QStringLiteral("Formato:"), grupo_destino);
  cboxFormat = new QComboBox(grupo_destino);
  cboxFormat->setObjectName("cboxFormat");
  auto* ld = new QGridLayout(grupo_destino);
  ld->addWidget(PrinterRB, 0, 0, 1, 3);
  ld->addWidget(PreviewRB, 1, 0, 1, 3);
  ld->addWidget(FileRB, 2, 0);
  ld->addWidget(editFileName, 2, 1);
  ld->addWidget(FileNameSB, 2, 2);
  ld->addWidget(lbl_formato, 3, 0);
  ld->addWidget(cboxFormat, 3, 1, 1, 2);

  bbtnOK = new QPushButton(QStringLiteral("OK"), this);
  bbtnOK->setObjectName("bbtnOK");
  bbtnOK->setDefault(true);
  bbtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  bbtnCancelar->setObjectName("bbtnCancelar");
  auto* lb = new QHBoxLayout;
  lb->addStretch(1);
  lb->addWidget(bbtnOK);
  lb->addWidget(bbtnCancelar);

  auto* l = new QVBoxLayout(this);
  l->addWidget(grupo_impresora);
  l->addWidget(grupo_opciones);
  l->addWidget(grupo_destino);
  l->addLayout(lb);

  editFileName->setEnabled(false);
  FileNameSB->setEnabled(false);

  // The clicked signal comes from the user's click and not from setChecked, so FormShow can select
  // a destination without running these slots and must set the enabled states itself.
  connect(PrinterRB, &QRadioButton::clicked, this, &TdtSetupForm::PrinterRBClick);
  connect(PreviewRB, &QRadioButton::clicked, this, &TdtSetupForm::PrinterRBClick);
  connect(FileRB, &QRadioButton::clicked, this, &TdtSetupForm::FileRBClick);
  // textChanged also fires on setText, so names set by the code pass through the same format
  // matching as typed ones.
  connect(editFileName, &QLineEdit::textChanged, this, &TdtSetupForm::editFileNameChange);
  // activated fires on the user's pick and not on setCurrentIndex. That keeps the name and the
  // list from calling each other in a loop.
  connect(cboxFormat, &QComboBox::activated, this, &TdtSetupForm::cboxFormatChange);
  connect(FileNameSB, &QToolButton::clicked, this, &TdtSetupForm::FileNameSBClick);
  connect(SetupBB, &QPushButton::clicked, this, &TdtSetupForm::SetupBBClick);
  connect(bbtnOK, &QPushButton::clicked, this, &TdtSetupForm::bbtnOKClick);
  connect(bbtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TdtSetupForm::FillFormatList() {
  // Read before clear, which resets the index to -1. In a new dialog the list is still empty, so
  // it is -1 here as well.
  const int elegido = cboxFormat->currentIndex();
  cboxFormat->clear();
  // The order of these entries is the format numbering used by the rest of the class. The save
  // filter is built alongside in the same order.
  cboxFormat->addItem(kFormatoNdr);
  cboxFormat->addItem(kFormatoPrn);
  filtro_ = kFormatoNdr + "|*.NDR|" + kFormatoPrn + "|*.PRN";
  for (const auto& r : sistema_->renderizadores) {
    cboxFormat->addItem(r.nombre);
    filtro_ += "|" + r.filtro;
  }
  // Refilled, the list keeps what was chosen in it; a new dialog proposes the format the user last chose.
  const int i = elegido >= 0 ? elegido : cboxFormat->findText(formato_recordado());
  // If the remembered name is not in the list, or the old position no longer exists, the first
  // entry stays selected, as Qt selects it when it is added to an empty list.
  if (i >= 0 && i < cboxFormat->count()) cboxFormat->setCurrentIndex(i);
}

int TdtSetupForm::indice_formato(const CorridaImpresion::Eleccion& e) const {
  // Native output is tested first because it has no renderer. Otherwise the run's extension is
  // sought: the second renderer, i = 1, gives entry 3, and no match gives 0, NDR.
  if (e.salida_nativa) return 1;
  for (size_t i = 0; i < sistema_->renderizadores.size(); ++i)
    if (sistema_->renderizadores[i].extension().compare(e.extension, Qt::CaseInsensitive) == 0) return int(i) + 2;
  return 0;
}

void TdtSetupForm::UpdatePrinterLabel() {
  if (!sistema_->hay_impresora()) {
    PrinterLabel->setText(QStringLiteral("No hay impresoras instaladas!"));
    return;
  }
  const QString cola = sistema_->cola_efectiva();
  QString puerto;
  for (const auto& c : sistema_->colas)
    if (c.nombre == cola) puerto = c.dispositivo;
  // The device is added when the queue in use is listed with one; otherwise the queue name stands
  // alone.
  PrinterLabel->setText(puerto.isEmpty() ? cola : QStringLiteral("%1 en %2").arg(cola, puerto));
}

// Loading on show rather than in the constructor means a dialog shown again takes its values
// afresh from the system.
void TdtSetupForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// The order matters: the format list must be filled before a run's format is selected in it, and
// the file controls are enabled last, since they depend on the destination chosen above.
void TdtSetupForm::FormShow() {
  SistemaImpresion& s = *sistema_;
  FillFormatList();
  UpdatePrinterLabel();

  if (!s.hay_impresora()) {
    // Without a printer both the printer and the file destinations are closed, leaving the preview
    // if it is permitted.
    PrinterRB->setEnabled(false);
    FileRB->setEnabled(false);
    if (s.permite(kOpcionDestinoVista)) {
      PreviewRB->setEnabled(true);
      PreviewRB->setChecked(true);
    } else {
      PreviewRB->setEnabled(false);
    }
  } else {
    PrinterRB->setEnabled(s.permite(kOpcionDestinoImpresora));
    PreviewRB->setEnabled(s.permite(kOpcionDestinoVista));
    FileRB->setEnabled(s.permite(kOpcionDestinoArchivo));
    // Within a print run the dialog opens on the run's choice.
    const std::optional<CorridaImpresion::Eleccion> corrida = CorridaImpresion::eleccion();
    const auto permitido = [&](Destino d) {
      return s.permite(d == Destino::Vista     ? kOpcionDestinoVista
                       : d == Destino::Archivo ? kOpcionDestinoArchivo
                                               : kOpcionDestinoImpresora);
    };
    // The run's destination holds when this system permits it; otherwise the system's default is
    // taken.
    const Destino destino = corrida && permitido(corrida->destino) ? corrida->destino : s.destino_defecto;
    switch (destino) {
      case Destino::Vista:
        PreviewRB->setChecked(true);
        break;
      case Destino::Impresora:
        PrinterRB->setChecked(true);
        break;
      case Destino::Archivo:
        FileRB->setChecked(true);
        break;
    }
    // Testing both is needed: destino can be a file through the default while the run itself chose
    // another destination, and then the run has no file format to show.
    if (corrida && destino == Destino::Archivo && corrida->destino == Destino::Archivo) {
      cboxFormat->setCurrentIndex(indice_formato(*corrida));
      // Setting the name runs editFileNameChange, so a known extension in it has the last word
      // over the format just selected.
      editFileName->setText(CorridaImpresion::archivo_para(s.titulo_trabajo));
    }
  }

  CopiesED->setText(QString::number(s.copias));
  CollateCK->setChecked(s.intercalar);
  // The box shows whether duplex is on, not along which edge; bbtnOKClick takes care to keep the
  // edge.
  DuplexCK->setChecked(s.duplex != QPrinter::DuplexNone);
  if (!s.hay_impresora()) {
    CopiesED->setEnabled(false);
    CollateCK->setEnabled(false);
    DuplexCK->setEnabled(false);
    SetupBB->setEnabled(false);
  } else {
    CopiesED->setEnabled(s.permite(kOpcionCopias));
    CollateCK->setEnabled(s.permite(kOpcionIntercalar));
    DuplexCK->setEnabled(s.permite(kOpcionDuplex));
    SetupBB->setEnabled(s.permite(kOpcionConfigurarImpresora));
  }

  const bool archivo = FileRB->isChecked();
  editFileName->setEnabled(archivo);
  FileNameSB->setEnabled(archivo);
  cboxFormat->setEnabled(archivo);
  // A file destination needs a name that is more than blanks; the other destinations can be
  // confirmed at once.
  bbtnOK->setEnabled(!archivo || !editFileName->text().trimmed().isEmpty());
  // The zero timer sets the focus again once the event loop runs, after the show event is over.
  // With the button as context, the call is dropped if the button is destroyed first.
  QTimer::singleShot(0, bbtnOK, [b = bbtnOK] { b->setFocus(); });
  bbtnOK->setFocus();
}

void TdtSetupForm::PrinterRBClick() {
  SistemaImpresion& s = *sistema_;
  editFileName->setEnabled(false);
  FileNameSB->setEnabled(false);
  cboxFormat->setEnabled(false);
  bbtnOK->setEnabled(true);
  SetupBB->setEnabled(true);
  // The slot serves both the printer and the preview, so the state is read from the button. For
  // the preview, copies, collation and duplex are closed even where they are permitted.
  const bool impresora = PrinterRB->isChecked();
  CopiesED->setEnabled(impresora && s.permite(kOpcionCopias));
  CollateCK->setEnabled(impresora && s.permite(kOpcionIntercalar));
  DuplexCK->setEnabled(impresora && s.permite(kOpcionDuplex));
}

void TdtSetupForm::FileRBClick() {
  editFileName->setEnabled(true);
  FileNameSB->setEnabled(true);
  cboxFormat->setEnabled(true);
  SetupBB->setEnabled(false);
  // Called directly because the text has not changed: it sets the OK button by the present name
  // and matches the format to it.
  editFileNameChange();
}

void TdtSetupForm::editFileNameChange() {
  if (FileRB->isChecked()) bbtnOK->setEnabled(!editFileName->text().trimmed().isEmpty());
  // The extension typed picks the format: a file named .pdf is a PDF.
  const int f = formato_de_nombre(editFileName->text().trimmed());
  // A name without a known extension gives -1 and leaves the list as the user set it.
  if (f >= 0) cboxFormat->setCurrentIndex(f);
}

void TdtSetupForm::cboxFormatChange() {
  // The format picked sets the extension of a name that carries another format's.
  const QString nombre = editFileName->text().trimmed();
  const int f = formato_de_nombre(nombre);
  // A name without a known extension is left alone here; bbtnOKClick completes it if it has no
  // dot.
  if (f < 0 || f == cboxFormat->currentIndex()) return;
  const QFileInfo i(nombre);
  // Cuts the suffix and its dot: "factura.pdf" has 11 characters and a suffix of 3, so the first 7
  // remain and PRN gives "factura.prn".
  editFileName->setText(nombre.left(nombre.size() - i.suffix().size() - 1) +
                        extension_formato(cboxFormat->currentIndex()));
}

// The result includes the dot. An empty selection, -1, counts as NDR, and a position past the last
// renderer makes at() throw.
QString TdtSetupForm::extension_formato(int formato) const {
  if (formato <= 0) return QStringLiteral(".ndr");
  if (formato == 1) return QStringLiteral(".prn");
  return sistema_->renderizadores.at(size_t(formato - 2)).extension();
}

// Works from the entries in the list, so it finds nothing until FillFormatList has run. The suffix
// is what follows the last dot, compared without regard to case; if two formats share an
// extension, the lower position wins.
int TdtSetupForm::formato_de_nombre(const QString& nombre) const {
  const QString ext = QFileInfo(nombre).suffix();
  if (ext.isEmpty() || !nombre_con_punto(nombre)) return -1;
  for (int i = 0; i < cboxFormat->count(); ++i)
    if (extension_formato(i).mid(1).compare(ext, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TdtSetupForm::FileNameSBClick() {
  const QString ruta = kv::dialogos().archivo_guardar(this, QStringLiteral("Guardar como"), QDir::homePath(),
                                                      filtro_qt(filtro_), nullptr);
  // An empty path means that no file was chosen, and the name already there stays.
  if (ruta.isEmpty()) return;
  // The format follows the chosen file's extension (the save dialog's filter).
  editFileName->setText(ruta);
}

void TdtSetupForm::SetupBBClick() {
  QPrinter* p = sistema_->impresora_qt();
  // The printer name goes straight to the system when the set-up is confirmed, so cancelling this
  // dialog afterwards does not undo it.
  if (kv::dialogos().configurar_impresora(this, p) && !p->printerName().isEmpty())
    sistema_->impresora = p->printerName();
  UpdatePrinterLabel();
}

void TdtSetupForm::bbtnOKClick() {
  SistemaImpresion& s = *sistema_;
  if (PrinterRB->isChecked()) {
    s.destino = Destino::Impresora;
    // Clearing the name keeps a file chosen earlier from staying in the system with a destination
    // that is not a file.
    s.archivo_salida.clear();
  } else if (PreviewRB->isChecked()) {
    s.destino = Destino::Vista;
    s.archivo_salida.clear();
  } else if (FileRB->isChecked()) {
    s.destino = Destino::Archivo;
    QString nombre = editFileName->text().trimmed();
    const int de_nombre = formato_de_nombre(nombre);
    // The name outranks the list; the list decides when the name has no known extension.
    const int formato = de_nombre >= 0 ? de_nombre : cboxFormat->currentIndex();
    cboxFormat->setCurrentIndex(formato);
    if (formato <= 0) {
      // The extension is added to a name without a dot: "factura" becomes "factura.ndr", while
      // "factura.v2" stays as typed and takes its format from the list.
      if (!nombre_con_punto(nombre)) nombre += ".ndr";
      s.salida_nativa = false;
      s.renderizador = -1;
    } else if (formato == 1) {
      if (!nombre_con_punto(nombre)) nombre += ".prn";
      s.salida_nativa = true;
      s.renderizador = -1;
    } else {
      s.salida_nativa = false;
      // Undoes the offset of the list: entry 3 is renderer 1. NDR and PRN store -1, meaning no
      // renderer.
      s.renderizador = formato - 2;
      if (!nombre_con_punto(nombre)) nombre += s.renderizadores.at(size_t(s.renderizador)).extension();
    }
    s.archivo_salida = nombre;
    // Must follow the setCurrentIndex above, so that the format remembered is the one used and not
    // the one the list showed before.
    recordar_formato(cboxFormat->currentText());
  }
  // Options that are not permitted keep the system's values, whatever their disabled controls
  // show.
  if (s.permite(kOpcionCopias)) {
    bool ok = false;
    const int n = CopiesED->text().toInt(&ok);
    // An empty field, "0" or a number too large for an int leaves the former count in place.
    if (ok && n >= 1) s.copias = n;
  }
  if (s.permite(kOpcionIntercalar)) s.intercalar = CollateCK->isChecked();
  if (s.permite(kOpcionDuplex)) {
    if (!DuplexCK->isChecked())
      s.duplex = QPrinter::DuplexNone;
    else if (s.duplex == QPrinter::DuplexNone)
      s.duplex = QPrinter::DuplexLongSide;
  }
  // Comes last, because accepting ends the dialog and its caller may then read the system.
  accept();
}
