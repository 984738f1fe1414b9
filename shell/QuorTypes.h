#pragma once

// Enumerations the application object declares and every subsystem passes around; their
// numbers are what CONFIG.INI stores.
enum TStationType { stSingle = 0, stFnI, stTitleClerk, stRemoteTC, stService, stDLDV, stSupport };

// Where a report goes: nowhere, the screen, the printer.
enum TInquiryRpt { irNone = 0, irShow, irPrint };

enum TProcType { ptOneStep = 0, ptTwoStep, ptBoth };

enum TTransSpec { tsNone = 0, tsInvAlloc, tsBackout };

// Message-dialog types as log lines and the main window's posted messages number them.
enum TMsgDlgType { mtWarning = 0, mtError, mtInformation, mtConfirmation, mtCustom };
