#pragma once
// The names under which the layers that implement the files' interfaces register their
// factory functions, and under which the data layer's factories look them up.
namespace VelmorPexton::Corvane::Data::FactoryNames {

// Only named in messages: every bound function is compiled into the reader library itself.
inline constexpr const char* ReaderLibrary = "VelmorPexton.Corvane.Mirevo.dll";

inline constexpr const char* RawFileAdapter = "VelmorPexton.Corvane.Mirevo.MirevoAdapter";
inline constexpr const char* RawFileOpener = "FileFactory";
inline constexpr const char* ThreadManagerOpener = "ThreadedFileFactory";
inline constexpr const char* FileHeaderOpener = "FileHeaderFactory";

inline constexpr const char* InstrumentMethodReader = "VelmorPexton.Corvane.Mirevo.InstrumentMethodFileReader";
inline constexpr const char* InstrumentMethodOpener = "OpenMethod";
inline constexpr const char* ProcessingMethodReader = "VelmorPexton.Corvane.Mirevo.ProcessingMethodFileReader";
inline constexpr const char* ProcessingMethodOpener = "OpenProcessingMethod";
inline constexpr const char* SequenceReader = "VelmorPexton.Corvane.Mirevo.SequenceFileReader";
inline constexpr const char* SequenceOpener = "OpenSequence";

inline constexpr const char* InstrumentMethodExporterAdapter =
    "VelmorPexton.Corvane.Mirevo.Writers.InstrumentMethodExporterAdapter";
inline constexpr const char* InstrumentMethodExporterOpener = "OpenRawFile";
inline constexpr const char* InstrumentMethodWriterAdapter =
    "VelmorPexton.Corvane.Mirevo.Writers.InstrumentMethodWriterAdapter";
inline constexpr const char* InstrumentMethodWriterCreator = "CreateInstrumentMethodWriter";
inline constexpr const char* SequenceFileWriterAdapter =
    "VelmorPexton.Corvane.Mirevo.Writers.SequenceFileWriterAdapter";
inline constexpr const char* SequenceFileWriterCreator = "CreateSequenceFileWriter";
inline constexpr const char* DeviceMethodAdapter = "VelmorPexton.Corvane.Mirevo.Writers.DeviceMethodAdapter";
inline constexpr const char* DeviceMethodCreator = "CreateDeviceMethod";

// The averager that Extensions.CreateScanAverager makes (registered by the processing layer);
// its one argument is the reader as std::shared_ptr<IDetectorReaderPlus>.
inline constexpr const char* ScanAveragerPlus = "VelmorPexton.Corvane.BackgroundSubtraction.ScanAveragerPlus";
inline constexpr const char* ScanAveragerCreator = "FromFile";

}  // namespace VelmorPexton::Corvane::Data::FactoryNames
