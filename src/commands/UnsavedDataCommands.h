#pragma once

class MeasurementBook;
class MeasurementBookView;
class UserPrompt;

/// The unsaved-data questions of the main window and the clears that follow them. A
/// question is asked only when its page holds downloaded data not yet saved.

/// Asks the unsaved-radio-data question; false when the user says No. Nothing is cleared.
bool confirmRadioDataLoss(const MeasurementBook& book, UserPrompt& prompt);
/// Asks the unsaved-USB-data question; false when the user says No. Nothing is cleared: for
/// an action that will clear the set only once it is done.
bool confirmUsbDataLoss(const MeasurementBook& book, UserPrompt& prompt);

/// Clears the radio set, asking first when askUser; false (nothing changed) on No. destroy
/// empties the set entirely; otherwise every logger keeps one thermal string with its serial
/// and type but no data.
bool FreeAllDynamicVariable(MeasurementBook& book, bool askUser, bool destroy, UserPrompt& prompt,
                            MeasurementBookView& view);
/// Clears the USB set, asking first when askUser; false (nothing changed) on No. all empties
/// it; otherwise it becomes one logger with one empty thermal string.
bool ClearUsbData(MeasurementBook& book, bool askUser, bool all, UserPrompt& prompt, MeasurementBookView& view);
