#pragma once

class CliCommand;

/// tundrabase-cli usb info|settings|configure|reset-settings|download: the USB logger's
/// commands, each with its own arguments after its name.
const CliCommand& usbCommand();
