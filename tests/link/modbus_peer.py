#!/usr/bin/python3
"""An independent Modbus ASCII slave for the link tests.

Usage: modbus_peer.py serial DEVICE | tcp PORT
Unit 1 holds registers 0..99, register i starting at 1000 + i; address 100 on is illegal.
Prints READY once it is about to serve.
"""
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer, StartTcpServer
from pymodbus.transaction import ModbusAsciiFramer


def main():
    mode, where = sys.argv[1], sys.argv[2]
    registers = ModbusSequentialDataBlock(0, [1000 + i for i in range(100)])
    unit = ModbusSlaveContext(hr=registers, zero_mode=True)
    context = ModbusServerContext(slaves={1: unit}, single=False)
    print("READY", flush=True)
    if mode == "serial":
        StartSerialServer(context=context, framer=ModbusAsciiFramer, port=where, baudrate=9600, timeout=0.05)
    else:
        StartTcpServer(context=context, framer=ModbusAsciiFramer, address=("127.0.0.1", int(where)))


if __name__ == "__main__":
    main()
